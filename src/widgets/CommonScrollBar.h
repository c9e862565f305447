#pragma once

#include "widgets/Themed.h"

#include <QScrollBar>

class QAbstractScrollArea;

namespace veskar {

/// A scroll bar whose round thumb and track are always shown, with the theme's thickness;
/// the thumb can be dragged. attach() gives it to any scrolling view (a list, a text view).
class CommonScrollBar : public Themed<QScrollBar> {
    Q_OBJECT
public:
    explicit CommonScrollBar(Qt::Orientation orientation = Qt::Vertical, QWidget* parent = nullptr);
    /// Replaces the view's vertical scroll bar by one of these, always shown.
    static CommonScrollBar* attach(QAbstractScrollArea* view);
    /// Where the thumb is drawn (and can be grabbed).
    QRect thumbRect() const;
    QSize sizeHint() const override;

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace veskar
