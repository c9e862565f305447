#pragma once

#include "control/Selector.h"
#include "model/Enums.h"
#include "pages/dashboard/NoticeFilter.h"
#include "widgets/PageMixin.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QVBoxLayout;

namespace veskar {

class CarouselBanner;
class GridItem;
class IconButton;
class SuperGrid;
class UserSubscriptionCard;
struct DashboardContext;

/// The first page of the home page: the banners, the account card, the node selector and the
/// grid of cards the user picks and arranges. While it is the current page it puts its actions
/// (edit or save the layout, add a card, the notice centre) and the start button into the home
/// scaffold; each time it becomes current it loads the banners and, until one notice has popped
/// up, checks the panel for one.
class DashboardPage : public Themed<QWidget>, public PageMixin {
    Q_OBJECT
public:
    /// `nodeSelector` (the node card, made by the application with the proxies view's
    /// surroundings) goes above the grid; none leaves it out.
    explicit DashboardPage(const DashboardContext& context, QWidget* nodeSelector = nullptr, QWidget* parent = nullptr);
    ~DashboardPage() override;

    QList<QWidget*> actions() override;
    QWidget* floatingActionButton() override;

    SuperGrid* grid() const { return m_grid; }
    CarouselBanner* banner() const { return m_banner; }
    UserSubscriptionCard* subscriptionCard() const { return m_subscription; }
    /// The cards on the grid, in order.
    QList<DashboardWidget> gridWidgets() const;
    bool noticeShown() const { return m_noticeShown; }
    /// What becoming the current page runs; awaitable for tests.
    QCoro::Task<void> checkNotices();
    QCoro::Task<void> loadCarouselData();
    /// Flips edit mode (leaving it saves the layout).
    void toggleEditing();

signals:
    /// The grid's layout was stored.
    void layoutSaved(const QList<DashboardWidget>& widgets);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void applyTheme() override;
    void retranslate() override;

private:
    void becameCurrent();
    GridItem* item(DashboardWidget widget);
    QWidget* makeCard(DashboardWidget widget);
    void save(const QList<GridItem*>& items);
    void refreshLayout();
    /// The tooltips of the title bar's actions, in the language shown now.
    void retitleActions();

    const DashboardContext& m_context;
    QVBoxLayout* m_column;
    CarouselBanner* m_banner;
    UserSubscriptionCard* m_subscription;
    QWidget* m_header;
    QLabel* m_headerText;
    SuperGrid* m_grid;
    QHash<DashboardWidget, GridItem*> m_items;
    std::shared_ptr<Selector<bool>> m_isCurrent;
    bool m_noticeShown = false;
    /// The actions last put into the title bar: they live there, out of this page's tree.
    QPointer<IconButton> m_editAction;
    QPointer<IconButton> m_addAction;
    QPointer<IconButton> m_noticeAction;
    bool m_checkingNotices = false;
};

}  // namespace veskar
