#pragma once

#include "widgets/Themed.h"

#include <QWidget>

namespace veskar {

/// The surface of a dialog drawn by its page: a rounded sheet in the dialog colour.
class DialogSurface : public Themed<QWidget> {
    Q_OBJECT
public:
    using Themed<QWidget>::Themed;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace veskar
