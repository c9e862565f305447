#pragma once

#include "widgets/Themed.h"

#include <QWidget>

namespace veskar {

/// The application's icon in a round frame and its display name, at the left of the title bar.
class AppIcon : public Themed<QWidget> {
    Q_OBJECT

public:
    /// The name the title bar, the tray tool tip and the start-up entry show.
    static QString displayName();

    explicit AppIcon(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace veskar
