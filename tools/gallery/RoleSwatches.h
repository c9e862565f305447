#pragma once

#include "widgets/Themed.h"

#include <QWidget>

namespace veskar {

/// The colour roles of the theme around it, each a labelled chip, three to a row.
class RoleSwatches : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit RoleSwatches(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace veskar
