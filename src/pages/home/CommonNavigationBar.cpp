#include "pages/home/CommonNavigationBar.h"

#include "pages/home/NavigationDestination.h"
#include "widgets/IconButton.h"
#include "widgets/ScrollColumn.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>

namespace veskar {
namespace {

constexpr int kBottomBarHeight = 65;
constexpr int kBottomBarRadius = 16;
constexpr int kRailWidth = 80;
// The destinations' usual width, less than the rail's by its margins.
constexpr int kRailDestinationWidth = 72;

}  // namespace

CommonNavigationBar::CommonNavigationBar(const Clock& clock, ReportOffset reportOffset, QWidget* parent)
    : Themed<QWidget>(parent), m_reportOffset(std::move(reportOffset)), m_gate(clock)
{
    setObjectName(QStringLiteral("homeNavigationBar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_heldReport.setSingleShot(true);
    connect(&m_heldReport, &QTimer::timeout, this, &CommonNavigationBar::updateSafeMessageOffset);
}

void CommonNavigationBar::setState(ViewMode viewMode, const QList<NavigationItem>& items, int selectedIndex,
    bool showLabel)
{
    QList<PageLabel> labels;
    for (const NavigationItem& item : items)
        labels.append(item.label);
    const bool bottom = viewMode == ViewMode::mobile;
    const bool wasBottom = isBottomBar();
    // Laptop and desktop both show the rail; only a change of form rebuilds it.
    if (!m_built || bottom != wasBottom || labels != m_labels || showLabel != m_showLabel) {
        m_viewMode = viewMode;
        m_labels = labels;
        m_showLabel = showLabel;
        rebuild(items, showLabel);
        m_built = true;
    }
    m_viewMode = viewMode;
    for (int i = 0; i < m_destinations.size(); ++i)
        m_destinations[i]->setSelected(i == selectedIndex);
    updateSafeMessageOffset();
}

void CommonNavigationBar::rebuild(const QList<NavigationItem>& items, bool showLabel)
{
    delete m_content;
    m_destinations.clear();
    m_labelToggle = nullptr;
    m_content = new QWidget(this);
    layout()->addWidget(m_content);
    const bool bottom = isBottomBar();
    auto addDestinations = [&](QBoxLayout* into, bool labels) {
        for (int i = 0; i < items.size(); ++i) {
            auto* destination = new NavigationDestination(items[i].label, labels);
            connect(destination, &QAbstractButton::clicked, this, [this, i] { emit destinationSelected(i); });
            into->addWidget(destination, bottom ? 1 : 0, Qt::AlignHCenter);
            m_destinations.append(destination);
        }
    };
    if (bottom) {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        setFixedHeight(kBottomBarHeight);
        auto* row = new QHBoxLayout(m_content);
        row->setContentsMargins(8, 0, 8, 0);
        row->setSpacing(0);
        addDestinations(row, true);
    } else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        setFixedWidth(kRailWidth);
        auto* column = new QVBoxLayout(m_content);
        column->setContentsMargins(0, 8, 0, 12);
        column->setSpacing(4);
        // The destinations sit in the middle and scroll when the window is too low for them.
        auto* list = new QWidget;
        auto* listLayout = new QVBoxLayout(list);
        listLayout->setContentsMargins(0, 0, 0, 0);
        listLayout->setSpacing(4);
        listLayout->addStretch(1);
        addDestinations(listLayout, showLabel);
        listLayout->addStretch(1);
        auto* scroll = new ScrollColumn(list);
        scroll->setObjectName(QStringLiteral("navRailScroll"));
        column->addWidget(scroll, 1);
        m_labelToggle = new IconButton(QStringLiteral("menu"));
        m_labelToggle->setObjectName(QStringLiteral("navLabelToggle"));
        connect(m_labelToggle, &QAbstractButton::clicked, this, &CommonNavigationBar::labelToggleRequested);
        column->addWidget(m_labelToggle, 0, Qt::AlignHCenter);
        fitRailWidth();
    }
    m_content->show();
    update();
}

void CommonNavigationBar::fitRailWidth()
{
    // The rail grows with a destination whose label is wider than the usual width.
    int widest = 0;
    for (const NavigationDestination* destination : std::as_const(m_destinations))
        widest = std::max(widest, destination->sizeHint().width());
    setFixedWidth(std::max(kRailWidth, widest + kRailWidth - kRailDestinationWidth));
}

void CommonNavigationBar::retranslate()
{
    // The destinations took their new labels first (a language change reaches the children
    // before the bar's own handling): a longer one widens the rail instead of being cut.
    if (m_content && !isBottomBar())
        fitRailWidth();
}

void CommonNavigationBar::updateSafeMessageOffset()
{
    if (!m_gate.pass()) {
        if (!m_heldReport.isActive())
            m_heldReport.start(static_cast<int>(m_gate.remaining().count()) + 1);
        return;
    }
    // Measured once the bar has its size from the coming layout pass.
    QTimer::singleShot(0, this, &CommonNavigationBar::reportNow);
}

void CommonNavigationBar::reportNow()
{
    if (!m_reportOffset)
        return;
    // A bar that has not been laid out yet counts as size 0; its resize reports again.
    const QSize size = isVisible() ? this->size() : QSize();
    m_reportOffset(isBottomBar() ? QPointF(0, -size.height()) : QPointF(size.width(), 0));
}

void CommonNavigationBar::resizeEvent(QResizeEvent* event)
{
    Themed<QWidget>::resizeEvent(event);
    updateSafeMessageOffset();
}

void CommonNavigationBar::paintEvent(QPaintEvent*)
{
    const ColorScheme& c = theme().colorScheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (isBottomBar()) {
        QPainterPath path;
        const QRectF r = rect();
        path.moveTo(r.bottomLeft());
        path.lineTo(r.left(), r.top() + kBottomBarRadius);
        path.quadTo(r.topLeft(), QPointF(r.left() + kBottomBarRadius, r.top()));
        path.lineTo(r.right() - kBottomBarRadius, r.top());
        path.quadTo(r.topRight(), QPointF(r.right(), r.top() + kBottomBarRadius));
        path.lineTo(r.bottomRight());
        path.closeSubpath();
        p.setBrush(c.surfaceContainer);
        p.drawPath(path);
    } else {
        p.fillRect(rect(), c.surfaceContainerLow);
    }
}

}  // namespace veskar
