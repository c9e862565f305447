#pragma once

class QPainter;
class QPainterPath;
class QRect;

namespace veskar {

class Theme;

/// Card backgrounds that screens paint under contents of their own.
namespace CardPaint {

/// Fills a card's rounded box with the low surface container colour and clips the painter to
/// it; the box, for what is painted over it.
QPainterPath clippedLow(QPainter& painter, const QRect& box, const Theme& theme);
/// A round badge filling `rect`, set off from whatever lies under it: the high surface
/// container colour inside a thin outline. The painter is left antialiased.
void roundBadge(QPainter& painter, const QRect& rect, const Theme& theme);
/// A card raised over a picture or gradient: the lowest surface colour over a soft shadow
/// below it. The painter is left as it was.
void raised(QPainter& painter, const QRect& rect, const Theme& theme);

}  // namespace CardPaint

}  // namespace veskar
