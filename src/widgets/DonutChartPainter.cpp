/*
 * Turns two value lists and a progress into coloured arcs and strokes them as a ring. Values are
 * blended on a logarithmic scale, then shared out over the part of the circle left after equal
 * gaps, clockwise from the top.
 */
#include "widgets/DonutChartPainter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace veskar {
namespace {

// Maps 0.1 to 0, 1 to 1 and 100 to 3; anything smaller than 0.1, negatives included, becomes 0, so
// the logarithm never sees zero.
double logDomain(double v)
{
    return v >= 0.1 ? std::log10(v) + 1 : 0;
}

double fromLogDomain(double x)
{
    return x > 0 ? std::pow(10.0, x - 1) : 0;
}

}  // namespace

DonutChartPainter::DonutChartPainter(QList<DonutChartData> oldData, QList<DonutChartData> newData, double progress,
    double strokeWidth)
    : m_old(std::move(oldData)), m_new(std::move(newData)), m_progress(progress), m_strokeWidth(strokeWidth)
{ }

QList<DonutChartData> DonutChartPainter::displayed() const
{
    // Lists of different lengths cannot be paired by index, so the new values are used as they
    // are, without a transition.
    if (m_old.size() != m_new.size())
        return m_new;
    QList<DonutChartData> r;
    for (qsizetype i = 0; i < m_new.size(); ++i) {
        const double from = logDomain(m_old[i].value);
        const double x = from + (logDomain(m_new[i].value) - from) * m_progress;
        // Halfway from 1 to 100 the scale goes from 1 to 3, so x is 2 and the value 10, stored as
        // 11. The added 1 gives a zero value a visible arc too.
        r.append({fromLogDomain(x) + 1, m_new[i].color});
    }
    return r;
}

double DonutChartPainter::diameter(const QSizeF& box) const
{
    const double r = std::min(box.width() / 2, box.height() / 2);
    // Measured along the middle of the stroke, so its outer edge just touches the box: a 100 by 80
    // box with stroke 10 gives 70.
    return 2 * (r - m_strokeWidth / 2);
}

QList<DonutChartPainter::Arc> DonutChartPainter::arcs(const QSizeF& box) const
{
    const double d = diameter(box);
    // With a diameter of at most one stroke width the gap formula leaves its domain (NaN)
    // and the ring would cover its own centre: draw nothing.
    if (!(d > m_strokeWidth))
        return {};
    const QList<DonutChartData> values = displayed();
    double total = 0;
    for (const auto& v : values)
        total += v.value;
    if (!(total > 0) || !std::isfinite(total))
        return {};
    constexpr double twoPi = 2 * std::numbers::pi;
    // Round caps reach half a stroke past each end, so twice the arcsine is the angle at which
    // neighbouring caps would touch; the factor 1.2 leaves space between them. With stroke 10 and
    // diameter 70 the gap is about 0.344, so 18 values still fit and 19 draw nothing.
    const double gap = 2 * std::asin(m_strokeWidth / d) * 1.2;
    const double room = twoPi - values.size() * gap;
    if (!(room > 0))
        return {};
    QList<DonutChartPainter::Arc> r;
    // Minus a quarter turn is the top; the extra half gap centres the opening between last and
    // first arc there.
    double start = gap / 2 - std::numbers::pi / 2;
    for (const auto& v : values) {
        const double sweep = v.value / total * room;
        if (!(sweep > 0))
            continue;
        r.append({start, sweep, v.color});
        start += sweep + gap;
    }
    return r;
}

void DonutChartPainter::paint(QPainter& painter, const QSizeF& box) const
{
    const double d = diameter(box);
    const QPointF c = centre(box);
    const QRectF circle(c.x() - d / 2, c.y() - d / 2, d, d);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& arc : arcs(box)) {
        QPen pen(arc.color, m_strokeWidth, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        // Qt counts degrees counter-clockwise in sixteenths; the arcs run clockwise.
        const double startDeg = -arc.startAngle * 180 / std::numbers::pi;
        const double sweepDeg = -arc.sweepAngle * 180 / std::numbers::pi;
        // A clockwise quarter turn becomes -90 degrees, passed as -1440.
        painter.drawArc(circle, qRound(startDeg * 16), qRound(sweepDeg * 16));
    }
    painter.restore();
}

}  // namespace veskar
