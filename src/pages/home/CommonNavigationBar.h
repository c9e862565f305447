#pragma once

#include "control/NavigationItem.h"
#include "model/Enums.h"
#include "pages/home/SizeReportGate.h"
#include "widgets/Themed.h"

#include <QList>
#include <QPointF>
#include <QTimer>
#include <QWidget>

#include <functional>

class QBoxLayout;

namespace veskar {

class Clock;
class IconButton;
class NavigationDestination;

/// The home page's navigation: a bar along the bottom in the mobile view mode, a rail on the
/// left otherwise (its labels switched by the menu button under it). Reports where the toasts
/// must go to stay clear of it: above the bar, or right of the rail.
class CommonNavigationBar : public Themed<QWidget> {
    Q_OBJECT
public:
    using ReportOffset = std::function<void(QPointF offset)>;

    CommonNavigationBar(const Clock& clock, ReportOffset reportOffset, QWidget* parent = nullptr);

    /// Rebuilds the bar for the view mode, the entries, the selected index and the rail's label
    /// setting, and reports its size (at most once per 100 ms; a report held back follows when
    /// the interval is over, so the last size always arrives).
    void setState(ViewMode viewMode, const QList<NavigationItem>& items, int selectedIndex, bool showLabel);

    bool isBottomBar() const { return m_viewMode == ViewMode::mobile; }
    const QList<NavigationDestination*>& destinations() const { return m_destinations; }
    /// The rail's menu button; none on the bottom bar.
    IconButton* labelToggle() const { return m_labelToggle; }

signals:
    void destinationSelected(int index);
    /// The rail's menu button: labels on all destinations, or on none.
    void labelToggleRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void retranslate() override;

private:
    void rebuild(const QList<NavigationItem>& items, bool showLabel);
    void fitRailWidth();
    void updateSafeMessageOffset();
    void reportNow();

    ReportOffset m_reportOffset;
    SizeReportGate m_gate;
    QTimer m_heldReport;
    ViewMode m_viewMode = ViewMode::mobile;
    QList<PageLabel> m_labels;
    bool m_showLabel = false;
    bool m_built = false;
    QList<NavigationDestination*> m_destinations;
    IconButton* m_labelToggle = nullptr;
    QWidget* m_content = nullptr;
};

}  // namespace veskar
