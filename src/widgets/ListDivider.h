#pragma once

#include "widgets/Themed.h"

#include <QWidget>

namespace veskar {

/// A thin divider line between rows, in the theme's divider colour.
class ListDivider : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit ListDivider(QWidget* parent = nullptr);

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace veskar
