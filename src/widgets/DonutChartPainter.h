#pragma once

#include "widgets/DonutChartData.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace veskar {

/// The geometry of a ring of coloured arcs moving from old values to new ones.
class DonutChartPainter {
public:
    /// One arc of the ring: angles in radians, clockwise from three o'clock as on screen.
    struct Arc {
        double startAngle;
        double sweepAngle;
        QColor color;
    };

    /// strokeWidth: the ring's width; its outer edge touches the box.
    DonutChartPainter(QList<DonutChartData> oldData, QList<DonutChartData> newData, double progress,
        double strokeWidth);

    /// The values shown at the current progress (interpolated in a logarithmic domain when
    /// the lists have the same length).
    QList<DonutChartData> displayed() const;
    /// The ring's centre and diameter in a box.
    static QPointF centre(const QSizeF& box) { return {box.width() / 2, box.height() / 2}; }
    double diameter(const QSizeF& box) const;
    /// The arcs to draw in a box; none when the box is too small for the ring (its stroke
    /// would reach the centre) or nothing has a value.
    QList<Arc> arcs(const QSizeF& box) const;
    void paint(QPainter& painter, const QSizeF& box) const;

private:
    QList<DonutChartData> m_old;
    QList<DonutChartData> m_new;
    double m_progress;
    double m_strokeWidth;
};

}  // namespace veskar
