#pragma once

#include <QList>
#include <QString>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace veskar {

/// Layouts the screens build their pages from.
namespace PageLayout {

/// The children stacked in the middle of a box that fills its space; labels span its width,
/// their own alignment placing their text.
QWidget* centred(const QList<QWidget*>& children);
/// A frameless scroll area over `content`, no wider than `maxWidth` and centred in it, scrolling
/// only up and down.
QScrollArea* scrolling(QWidget* content, int maxWidth, const QString& objectName);
/// Makes `body` the whole of `page`, edge to edge.
void filling(QWidget* page, QWidget* body);
/// Puts a new empty list named `name` in `slot` in place of `current` (deleted); the list's
/// column, with the page margins and `gap` between its entries.
QVBoxLayout* freshList(QVBoxLayout* slot, QWidget*& current, const QString& name, int gap);

}  // namespace PageLayout

}  // namespace veskar
