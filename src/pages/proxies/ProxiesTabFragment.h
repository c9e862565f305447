#pragma once

#include "model/ProxiesSelectorState.h"
#include "pages/proxies/ProxiesContext.h"
#include "widgets/Themed.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QScrollArea;
class QStackedWidget;
class QTabBar;

namespace veskar {

class IconButton;
class NullStatus;
class ProxyGroupView;

/// One tab per proxy group of the running configuration, each showing its group's grid. The tab
/// shown is the profile's current group; each group's scroll offset is kept in the caller's map,
/// so a view opened again shows every group where the user left it.
class ProxiesTabFragment : public Themed<QWidget> {
    Q_OBJECT
public:
    /// `scrollPositions` belongs to the caller and outlives the view.
    ProxiesTabFragment(const ProxiesContext& context, QMap<QString, double>* scrollPositions,
        std::optional<QString> initialGroupName, QWidget* parent = nullptr);
    ~ProxiesTabFragment() override;

    QTabBar* tabBar() const { return m_tabs; }
    int currentIndex() const;
    /// The grid of a tab, made when the tab is first shown; none before.
    ProxyGroupView* groupView(int index) const;
    /// Whether the tabs are wider than their room (the more button then shows).
    bool overflows() const { return m_overflow; }
    /// Opens the group menu (the more button's press).
    void showMoreMenu();

signals:
    /// A card's press chose a node.
    void proxyChosen();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void applyTheme() override;
    void retranslate() override;

private:
    void onState(const ProxiesSelectorState& state);
    void rebuildTabs(const ProxiesSelectorState& state);
    void relabelTabs(const QStringList& names);
    void onTab(int index);
    void ensureView(int index);
    void updateOverflow();
    void placeMoreButton();
    void showCurrentTab();

    ProxiesContext m_context;
    QMap<QString, double>* m_scrollPositions;
    std::optional<QString> m_initialGroupName;
    std::optional<ProxiesSelectorState> m_previous;
    QTabBar* m_tabs;
    /// Scrolls the tabs sideways under the more button, so the bar shows no arrows of its own.
    QScrollArea* m_tabsScroll;
    QStackedWidget* m_pages;
    NullStatus* m_empty;
    IconButton* m_more;
    QWidget* m_moreShade;
    QWidget* m_tabsRow = nullptr;
    /// The grid of each group by name; kept while the user switches tabs.
    QMap<QString, QPointer<ProxyGroupView>> m_views;
    bool m_overflow = false;
    bool m_building = false;
};

}  // namespace veskar
