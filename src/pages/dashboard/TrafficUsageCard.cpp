/*
 * Shows the total upload and download as a ring chart with a legend and as two rows of figure and
 * unit. The constructor builds the widgets in lists where index 0 is upload and 1 is download, and
 * the other methods rely on that order. A change of totalTraffic calls refresh(), which fills
 * chart and figures; applyTheme() sets fonts and colours and then calls refresh() as well.
 * placeLegend() runs after a refresh and after a resize, as both can change whether the legend
 * fits.
 */
#include "pages/dashboard/TrafficUsageCard.h"

#include "control/StateProviders.h"
#include "l10n/AppLocalizations.h"
#include "model/Traffic.h"
#include "pages/dashboard/DashboardContext.h"
#include "widgets/ColorExtension.h"
#include "widgets/DonutChart.h"
#include "widgets/IconView.h"
#include "widgets/PlainLabel.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace veskar {
namespace {

// The colour key beside a legend entry: a small bar with rounded ends.
class LegendSwatch : public QWidget {
public:
    void setColour(const QColor& colour)
    {
        m_colour = colour;
        // The colour is read only while painting, so a new one needs a repaint.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawRoundedRect(QRectF(rect()), 2, 2);
    }

private:
    QColor m_colour;
};

}  // namespace

TrafficUsageCard::TrafficUsageCard(const DashboardContext& context, QWidget* parent)
    : DashboardCard(184, parent), m_context(context)
{
    setObjectName(QStringLiteral("trafficUsageCard"));
    setInfo(Info{appLocalizations().trafficUsage(), QStringLiteral("data-saver")});
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 0, 16, 12);
    column->setSpacing(6);
    auto* top = new QHBoxLayout;
    m_chart = new DonutChart({}, 300);
    m_chart->setObjectName(QStringLiteral("trafficChart"));
    m_chart->setFixedSize(64, 64);
    top->addWidget(m_chart);
    m_legend = new QWidget;
    m_legend->setObjectName(QStringLiteral("trafficLegend"));
    auto* legendRows = new QGridLayout(m_legend);
    legendRows->setContentsMargins(12, 0, 0, 0);
    legendRows->setHorizontalSpacing(6);
    const QString labels[] = {appLocalizations().upload(), appLocalizations().download()};
    // Swatch and label share the row `i`, and each list grows by one per turn, which keeps their
    // indexes in step.
    for (int i = 0; i < 2; ++i) {
        auto* swatch = new LegendSwatch;
        swatch->setFixedSize(20, 8);
        m_swatches.append(swatch);
        auto* label = new PlainLabel(labels[i]);
        m_legendLabels.append(label);
        legendRows->addWidget(swatch, i, 0);
        legendRows->addWidget(label, i, 1);
    }
    top->addWidget(m_legend, 1, Qt::AlignVCenter);
    column->addLayout(top);
    column->addStretch();
    const QString arrows[] = {QStringLiteral("arrow-up"), QStringLiteral("arrow-down")};
    for (int i = 0; i < 2; ++i) {
        auto* row = new QHBoxLayout;
        auto* arrow = new IconView(arrows[i]);
        arrow->setFixedSize(16, 16);
        // The arrow is handed a function of the theme and not a finished colour, which is why
        // applyTheme() sets none for the arrows.
        arrow->setColor(i == 0 ? IconView::ColorOf(&TrafficUsageCard::uploadColor)
                               : IconView::ColorOf(&TrafficUsageCard::downloadColor));
        m_arrows.append(arrow);
        auto* figure = new PlainLabel;
        figure->setObjectName(i == 0 ? QStringLiteral("uploadFigure") : QStringLiteral("downloadFigure"));
        auto* unit = new PlainLabel;
        unit->setObjectName(i == 0 ? QStringLiteral("uploadUnit") : QStringLiteral("downloadUnit"));
        m_figures.append(figure);
        m_units.append(unit);
        row->addWidget(arrow);
        row->addWidget(figure, 1);
        row->addWidget(unit);
        column->addLayout(row);
    }
    setChild(body);
    connect(&context.providers.totalTraffic, &Watchable::changed, this, &TrafficUsageCard::refresh);
    // Run last, when all the lists are filled. It ends in refresh(), so the card starts with the
    // current totals.
    applyTheme();
}

QColor TrafficUsageCard::uploadColor(const Theme& theme)
{
    const ColorScheme& s = theme.colorScheme();
    // A scheme without a valid container colour falls back to the plain surface, so the blend has
    // a real colour to start from.
    return ColorExtension::blendDarken(s.surfaceContainer.isValid() ? s.surfaceContainer : s.surface, theme.isDark(),
        0.2);
}

QColor TrafficUsageCard::downloadColor(const Theme& theme)
{
    const ColorScheme& s = theme.colorScheme();
    // Falls back to primary in the same way. The stronger blend of 0.3 and the other base colour
    // set download apart from upload.
    return ColorExtension::blendDarken(s.primaryContainer.isValid() ? s.primaryContainer : s.primary, theme.isDark(),
        0.3);
}

QString TrafficUsageCard::figure(int row) const
{
    // value() gives a null pointer for a row outside the list, so figure(2) or figure(-1) returns
    // an empty string and does not index out of range.
    return m_figures.value(row) ? m_figures[row]->text() : QString();
}

QString TrafficUsageCard::unit(int row) const
{
    return m_units.value(row) ? m_units[row]->text() : QString();
}

void TrafficUsageCard::applyTheme()
{
    DashboardCard::applyTheme();
    // Nothing can be styled before the rows are built. The figures come after the chart, swatches
    // and legend labels in the constructor, so once they are there the others are too.
    if (m_figures.isEmpty()) {
        return;
    }
    const Theme& t = theme();
    const QColor colors[] = {uploadColor(t), downloadColor(t)};
    const QColor text = t.colorScheme().onSurface;
    for (int i = 0; i < 2; ++i) {
        // The cast relies on the constructor, which appends only LegendSwatch objects to this
        // list.
        static_cast<LegendSwatch*>(m_swatches[i])->setColour(colors[i]);
        m_legendLabels[i]->setFont(t.font(t.textTheme().bodySmall));
        ColorExtension::setTextColour(m_legendLabels[i], text);
        m_figures[i]->setFont(t.font(t.textTheme().bodyMedium));
        ColorExtension::setTextColour(m_figures[i], text);
        m_units[i]->setFont(t.font(t.textTheme().bodySmall));
        ColorExtension::setTextColour(m_units[i], ColorExtension::toLight(text));
    }
    // The chart gets its colours together with its data, so a theme change has to set the data
    // again.
    refresh();
}

void TrafficUsageCard::refresh()
{
    const Traffic& total = m_context.providers.totalTraffic.value();
    const Theme& t = theme();
    // The added byte keeps the ring drawable (two equal halves) before anything was carried.
    m_chart->setData({DonutChartData{static_cast<double>(total.up.value()) + 1, uploadColor(t)},
        DonutChartData{static_cast<double>(total.down.value()) + 1, downloadColor(t)}});
    // The texts take the totals without the added byte: with both at 0 the ring gets 1 and 1,
    // while the figures are made from 0.
    const TrafficValue values[] = {total.up, total.down};
    for (int i = 0; i < 2; ++i) {
        m_figures[i]->setText(values[i].showValue());
        m_units[i]->setText(values[i].showUnit());
    }
    // Comes after applyTheme() has set the label font too, since the legend's fit is measured with
    // that font.
    placeLegend();
}

void TrafficUsageCard::resizeEvent(QResizeEvent* event)
{
    DashboardCard::resizeEvent(event);
    // The room beside the chart depends on the card's width.
    placeLegend();
}

void TrafficUsageCard::placeLegend()
{
    if (m_legendLabels.isEmpty()) {
        return;
    }
    // Measured in the label's own font; both labels are given the same one, so the first stands
    // for both.
    const QFontMetrics metrics(m_legendLabels[0]->font());
    const int widest = std::max(metrics.horizontalAdvance(m_legendLabels[0]->text()),
        metrics.horizontalAdvance(m_legendLabels[1]->text()));
    // The legend shows only where its wider label and the swatch fit beside the chart.
    const int room = width() - 32 - m_chart->width();
    // The room is the card's width less the side margins of 16 each and the chart. The legend
    // needs its wider label, 20 for the swatch and 24 for margin and spacing. With a label 60 wide
    // and the chart's 64 that is 104, so the legend shows from a card width of 200 and is hidden
    // at 199.
    m_legend->setVisible(widest + 24 + 20 <= room);
}

void TrafficUsageCard::retranslate()
{
    setInfo(Info{appLocalizations().trafficUsage(), QStringLiteral("data-saver")});
    const QString labels[] = {appLocalizations().upload(), appLocalizations().download()};
    // The size check lets this run before the legend labels are built; then only the header is
    // set.
    for (int i = 0; i < 2 && i < m_legendLabels.size(); ++i) {
        m_legendLabels[i]->setText(labels[i]);
    }
}

}  // namespace veskar
