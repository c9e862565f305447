#pragma once

#include <QList>

class QWidget;

namespace veskar {

namespace IterableExt {
/// The widgets with a new divider between every two neighbours.
QList<QWidget*> separated(const QList<QWidget*>& items);
}  // namespace IterableExt

}  // namespace veskar
