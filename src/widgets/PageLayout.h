#pragma once

#include <QList>
#include <QString>

class QScrollArea;
class QWidget;

namespace veskar {

/// Layouts the screens build their pages from.
namespace PageLayout {

/// The children stacked in the middle of a box that fills its space.
QWidget* centred(const QList<QWidget*>& children);
/// A frameless scroll area over `content`, no wider than `maxWidth` and centred in it, scrolling
/// only up and down.
QScrollArea* scrolling(QWidget* content, int maxWidth, const QString& objectName);

}  // namespace PageLayout

}  // namespace veskar
