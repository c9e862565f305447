#pragma once

#include <QString>

class QWidget;

namespace veskar {

class ScreenServices;

/// What the account screens share of telling the user.
namespace AccountLook {
/// Shows the text in a snackbar over the screen around `context` for the usual time.
void showMessage(ScreenServices& services, QWidget* context, const QString& text);
}  // namespace AccountLook

}  // namespace veskar
