#pragma once

namespace veskar {

/// Gives back a widget made for a while: hidden at once, deleted once control is back in the
/// event loop (it may be the sender of the signal being handled), and forgotten.
template<class T> void releaseLater(T*& widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
    widget = nullptr;
}

}  // namespace veskar
