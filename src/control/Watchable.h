#pragma once

#include <QObject>

namespace veskar {

/// Something screens and selectors watch: it says `changed()` after its value changed, and
/// only then. The value itself is read from the typed class deriving from it.
class Watchable : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void changed();
};

}  // namespace veskar
