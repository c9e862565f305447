#pragma once

#include "widgets/Theme.h"

#include <QWidget>

namespace veskar {

/// Every component of the kit, once per theme, side by side.
class Gallery : public QWidget {
    Q_OBJECT
public:
    explicit Gallery(QWidget* parent = nullptr);

private:
    QWidget* panel(const QString& title, const Theme& theme);
};

}  // namespace veskar
