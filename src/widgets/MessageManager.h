#pragma once

#include <QString>

namespace veskar {

/// What shows toasts for the widgets inside it: the widget that holds the toast layer of a
/// window implements it, and BuildContextExtension::showNotifier finds the nearest one.
class MessageManager {
public:
    virtual ~MessageManager() = default;
    /// Shows the text as a toast.
    virtual void message(const QString& text) = 0;
};

}  // namespace veskar
