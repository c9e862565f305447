#pragma once

#include <QByteArray>

#include <initializer_list>

namespace veskar {

/// The desktop the program runs in, as `XDG_CURRENT_DESKTOP` names it: a list separated by ':'
/// ("ubuntu:GNOME"), each name compared without case.
namespace CurrentDesktop {

/// Whether the list names any of `desktops`.
bool namesAnyOf(const QByteArray& currentDesktop, std::initializer_list<const char*> desktops);

/// Whether the list names KDE, whose own stores (its proxy settings, KWallet, `kdeglobals`)
/// then come first.
inline bool isKde(const QByteArray& currentDesktop)
{
    return namesAnyOf(currentDesktop, {"KDE"});
}

}  // namespace CurrentDesktop

}  // namespace veskar
