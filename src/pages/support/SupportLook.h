#pragma once

#include <QList>
#include <QString>

class QPainter;
class QPainterPath;
class QRect;
class QScrollArea;
class QWidget;

namespace veskar {

class Theme;

/// Small building blocks the support screens share.
namespace SupportLook {

/// The children stacked in the middle of a box that fills its space.
QWidget* centred(const QList<QWidget*>& children);
/// A scroll area over `content`, centred and no wider than `maxWidth`.
QScrollArea* scrolling(QWidget* content, int maxWidth, const QString& objectName);

/// Fills a card's rounded box with the low surface container colour and clips the painter
/// to it; the box, for what is painted over it.
QPainterPath paintCard(QPainter& painter, const QRect& box, const Theme& theme);

}  // namespace SupportLook

}  // namespace veskar
