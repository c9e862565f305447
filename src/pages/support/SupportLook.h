#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace veskar {

/// Small building blocks the support screens share.
namespace SupportLook {

/// The children stacked in the middle of a box that fills its space.
QWidget* centred(const QList<QWidget*>& children);
/// A scroll area over `content`, centred and no wider than `maxWidth`.
QWidget* scrolling(QWidget* content, int maxWidth, const QString& objectName);

}  // namespace SupportLook

}  // namespace veskar
