#pragma once

#include "widgets/Themed.h"

#include <QWidget>

namespace veskar {

/// The floating button with the theme's large spacing as margin on every side.
class FloatWrapper : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit FloatWrapper(QWidget* floatingActionButton, QWidget* parent = nullptr);

protected:
    void applyTheme() override;
};

}  // namespace veskar
