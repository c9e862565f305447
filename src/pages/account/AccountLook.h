#pragma once

#include <QColor>
#include <QString>

class QVBoxLayout;
class QWidget;

namespace veskar {

class ScreenServices;

/// What the account screens share of their look.
namespace AccountLook {
/// Shows the text in a snackbar over the screen around `context` for the usual time.
void showMessage(ScreenServices& services, QWidget* context, const QString& text);
/// A card around the child that takes no presses.
QWidget* card(QWidget* child);
/// Puts a new empty list named `name` in `slot` in place of `current` (deleted); the list's
/// column, with the page margins and `gap` between its entries.
QVBoxLayout* freshList(QVBoxLayout* slot, QWidget*& current, const QString& name, int gap);
/// The text colour of a label or button.
void setTextColor(QWidget* widget, const QColor& color);
}  // namespace AccountLook

}  // namespace veskar
