#pragma once

#include <QColor>
#include <QRect>

class QLabel;
class QPainter;
class QPushButton;
class QScrollArea;
class QWidget;

namespace veskar {

class Theme;
struct TextStyle;

/// The look the signed-out screens share: their gradients, cards, titles and text buttons.
namespace AuthLook {
/// The breakpoint of the wide layouts: wider than this.
inline constexpr int kWideWidth = 768;
/// The width of a form card in a window of the given width: 90 % of it, at most 400.
int cardWidth(int windowWidth);
/// A diagonal gradient from the top left to the bottom right.
void paintGradient(QPainter& painter, const QRect& rect, const QColor& from, const QColor& to);
void setTextStyle(QLabel* label, const Theme& theme, const TextStyle& style, const QColor& color);
/// Draws the widget's icons and spinners in white, for the gradients in both brightnesses.
void drawInWhite(QWidget* widget);
/// A frameless scroll area over the content that lets the page's background show through.
QScrollArea* transparentScroll(QWidget* content);
/// A flat button in the primary colour with an optional icon of the kit.
void styleTextButton(QPushButton* button, const Theme& theme, const QString& icon = {});
}  // namespace AuthLook

}  // namespace veskar
