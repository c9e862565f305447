#pragma once

#include <QRect>

class QPainter;

namespace veskar {

class Theme;

/// The picture behind the wide sign-in layout, drawn from the theme's colours so it follows
/// the chosen colour and brightness: a diagonal wash with a few soft rings.
namespace LoginBackground {
void paint(QPainter& painter, const QRect& rect, const Theme& theme);
}  // namespace LoginBackground

}  // namespace veskar
