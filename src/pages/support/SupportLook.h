#pragma once

class QPainter;
class QPainterPath;
class QRect;

namespace veskar {

class Theme;

/// Small building blocks the support screens share.
namespace SupportLook {

/// Fills a card's rounded box with the low surface container colour and clips the painter
/// to it; the box, for what is painted over it.
QPainterPath paintCard(QPainter& painter, const QRect& box, const Theme& theme);

}  // namespace SupportLook

}  // namespace veskar
