#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace veskar {

/// What a message dialog shows beside its text; the error icon is drawn in the error colour.
enum class MessageIcon { info, success, error };

/// Closes the dialog it was made for, and only that one; later calls do nothing.
using DialogCloser = std::function<void()>;

/// The small dialogs of long actions: a message that closes itself, and a progress dialog
/// that its caller closes. Both open on the outermost navigator around the context; a tap
/// outside does not close them. Without a navigator (the context is gone or not shown in
/// one) nothing opens.
namespace DialogHelper {
void showMessageDialog(QWidget* context, const QString& message, MessageIcon icon);
DialogCloser showProgressDialog(QWidget* context, const QString& message);
/// Closes the current progress dialog and opens one with the new message; its closer.
DialogCloser updateProgressDialog(QWidget* context, const QString& message, const DialogCloser& current);
}  // namespace DialogHelper

}  // namespace veskar
