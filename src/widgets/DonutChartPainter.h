#pragma once

#include <QColor>
#include <QList>
#include <QSizeF>
#include <QPointF>
#include <QString>

class QPainter;

namespace veskar {

struct DonutChartData {
    double value = 0;
    QColor color;
    bool operator==(const DonutChartData& o) const { return value == o.value && color == o.color; }
    QString toString() const;
};

/// One arc of the ring: angles in radians, clockwise from three o'clock as on screen.
struct DonutArc {
    double startAngle;
    double sweepAngle;
    QColor color;
};

/// The geometry of a ring of coloured arcs moving from old values to new ones.
class DonutChartPainter {
public:
    static constexpr double strokeWidth = 10;

    DonutChartPainter(QList<DonutChartData> oldData, QList<DonutChartData> newData, double progress);

    /// The values shown at the current progress (interpolated in a logarithmic domain when
    /// the lists have the same length).
    QList<DonutChartData> displayed() const;
    /// The ring's centre and diameter in a box.
    static QPointF centre(const QSizeF& box) { return {box.width() / 2, box.height() / 2}; }
    static double diameter(const QSizeF& box);
    /// The arcs to draw in a box; none when the box is too small for the ring (its stroke
    /// would reach the centre) or nothing has a value.
    QList<DonutArc> arcs(const QSizeF& box) const;
    void paint(QPainter& painter, const QSizeF& box) const;

private:
    QList<DonutChartData> m_old;
    QList<DonutChartData> m_new;
    double m_progress;
};

}  // namespace veskar
