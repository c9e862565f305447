#pragma once

#include <QList>

class QWidget;

namespace veskar {

struct IterableExt {
    /// The widgets with a new divider between every two neighbours.
    static QList<QWidget*> separated(const QList<QWidget*>& items);
};

}  // namespace veskar
