/*
 * Builds the dashboard's scrolling column and keeps its card grid, title bar actions and remote
 * content up to date. Cards are made on demand by item() and kept in m_items, which also
 * translates grid items back to the kinds that are saved. The grid reports a finished edit to
 * save(), which writes the settings, while changes of the view width flow through refreshLayout().
 * Becoming the current page starts two coroutines, one for notices and one for banners, and both
 * check that the page still exists before they touch it again.
 */
#include "pages/dashboard/DashboardPage.h"

#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "l10n/AppLocalizations.h"
#include "pages/dashboard/CampusNetworkCard.h"
#include "pages/dashboard/CarouselBanner.h"
#include "pages/dashboard/DashboardActions.h"
#include "pages/dashboard/DashboardContext.h"
#include "pages/dashboard/DashboardLayout.h"
#include "pages/dashboard/DashboardPanel.h"
#include "pages/dashboard/IntranetIpCard.h"
#include "pages/dashboard/LanProxyCard.h"
#include "pages/dashboard/OutboundModeCard.h"
#include "pages/dashboard/StartButton.h"
#include "pages/dashboard/SystemProxyCard.h"
#include "pages/dashboard/TrafficUsageCard.h"
#include "pages/dashboard/TunCard.h"
#include "pages/dashboard/UserSubscriptionCard.h"
#include "widgets/GridItem.h"
#include "widgets/IconButton.h"
#include "widgets/IconView.h"
#include "widgets/PlainLabel.h"
#include "widgets/SuperGrid.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace veskar {

DashboardPage::DashboardPage(const DashboardContext& context, QWidget* nodeSelector, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context)
{
    setObjectName(QStringLiteral("dashboardPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("dashboardScroll"));
    // Tab goes to the cards inside; the area itself shows nothing when focused.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("dashboardContent"));
    m_column = new QVBoxLayout(content);
    m_column->setSpacing(0);
    m_column->setAlignment(Qt::AlignTop);

    // With an empty list the banner hides itself; it appears once loadCarouselData() hands it
    // valid items.
    m_banner = new CarouselBanner(context, {});
    m_column->addWidget(m_banner);
    m_column->addSpacing(12);
    m_subscription = new UserSubscriptionCard(context);
    m_column->addWidget(m_subscription);
    m_column->addSpacing(12);
    if (nodeSelector) {
        m_column->addWidget(nodeSelector);
        m_column->addSpacing(16);
    }
    m_header = new QWidget;
    m_header->setObjectName(QStringLiteral("featureHeader"));
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(4, 4, 4, 12);
    auto* headerIcon = new IconView(QStringLiteral("dashboard"));
    headerIcon->setFixedSize(20, 20);
    headerIcon->setColor([](const Theme& t) { return t.colorScheme().primary; });
    headerRow->addWidget(headerIcon);
    m_headerText = new PlainLabel;
    headerRow->addWidget(m_headerText, 1);
    m_column->addWidget(m_header);

    // The grid keeps its own list from here on; later changes of the saved list show with
    // the next dashboard page.
    QList<GridItem*> shown;
    for (DashboardWidget widget : DashboardLayout::shown(context.providers.appSetting.value().dashboardWidgets)) {
        shown.append(item(widget));
    }
    m_header->setVisible(!shown.isEmpty());
    // The callback works out what can still be added from the cards on the grid. It goes through
    // item(), so a card that was taken off comes back as the same object instead of a second copy.
    m_grid = new SuperGrid(shown, DashboardLayout::columns(context.providers.viewWidth.value()),
        [this](const QList<GridItem*>& onGrid) {
            QList<DashboardWidget> widgets;
            for (GridItem* i : onGrid) {
                // A reverse lookup in the hash. It finds a kind because the items given to the
                // grid all come from item(), which records them.
                widgets.append(m_items.key(i));
            }
            QList<GridItem*> out;
            for (DashboardWidget widget : DashboardLayout::addable(widgets)) {
                out.append(item(widget));
            }
            return out;
        });
    m_grid->setObjectName(QStringLiteral("dashboardGrid"));
    m_column->addWidget(m_grid);
    m_column->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll);

    connect(m_grid, &SuperGrid::saved, this, &DashboardPage::save);
    connect(m_grid, &SuperGrid::itemsChanged, this,
        [this](const QList<GridItem*>& items) { m_header->setVisible(!items.isEmpty()); });
    connect(&context.selectors.dashboardState, &Watchable::changed, this, &DashboardPage::refreshLayout);

    // Kept in a member so that the selector, and with it the connection below, lasts as long as
    // the page.
    m_isCurrent = context.selectors.isCurrentPage.get(StateSelectors::PageQuery{PageLabel::dashboard, nullptr});
    connect(m_isCurrent.get(), &Watchable::changed, this, [this] {
        if (m_isCurrent->value()) {
            becameCurrent();
        }
    });
    // These calls need the header label, the column and the grid, so they come after all of them
    // are built.
    retranslate();
    applyTheme();
    refreshLayout();
    // The signal only reports changes, so a page created while it is already current has to be
    // started here.
    if (m_isCurrent->value()) {
        becameCurrent();
    }
}

DashboardPage::~DashboardPage()
{
    // Cards off the grid have no parent; those on it go with the grid.
    for (GridItem* i : std::as_const(m_items)) {
        // An item with a parent is deleted by Qt's object tree; deleting it here as well would
        // free it twice.
        if (!i->parent()) {
            delete i;
        }
    }
}

GridItem* DashboardPage::item(DashboardWidget widget)
{
    // There is at most one item for each kind, which keeps the lookup from item to kind
    // unambiguous.
    if (GridItem* existing = m_items.value(widget)) {
        return existing;
    }
    auto* made = new GridItem(makeCard(widget), 4);
    made->setObjectName(QStringLiteral("grid_") + enumName(widget));
    m_items.insert(widget, made);
    return made;
}

QWidget* DashboardPage::makeCard(DashboardWidget widget)
{
    switch (widget) {
    case DashboardWidget::outboundMode:
        return new OutboundModeCard(m_context);
    case DashboardWidget::trafficUsage:
        return new TrafficUsageCard(m_context);
    case DashboardWidget::systemProxyButton:
        return new SystemProxyCard(m_context);
    case DashboardWidget::lanProxyButton:
        return new LanProxyCard(m_context);
    case DashboardWidget::intranetIp:
        return new IntranetIpCard(m_context);
    case DashboardWidget::tunButton:
        return new TunCard(m_context);
    case DashboardWidget::campusNetwork:
        return new CampusNetworkCard(m_context);
    // The node selector has no card here, and DashboardLayout neither shows nor offers it. The
    // empty widget after the switch means the caller gets a valid pointer in this case too.
    case DashboardWidget::proxySelector:
        break;
    }
    return new QWidget;
}

QList<DashboardWidget> DashboardPage::gridWidgets() const
{
    QList<DashboardWidget> out;
    for (GridItem* i : m_grid->items()) {
        out.append(m_items.key(i));
    }
    return out;
}

void DashboardPage::save(const QList<GridItem*>& items)
{
    QList<DashboardWidget> widgets;
    for (GridItem* i : items) {
        widgets.append(m_items.key(i));
    }
    // The new value is built from the current settings, so only the card list changes. The
    // settings are set before the delayed save is requested and before listeners hear of the new
    // layout.
    m_context.providers.appSetting.set(DashboardLayout::withSaved(m_context.providers.appSetting.value(), widgets));
    m_context.actions.savePreferencesDebounce();
    emit layoutSaved(widgets);
}

void DashboardPage::toggleEditing()
{
    m_grid->setEditing(!m_grid->isEditing());
}

void DashboardPage::refreshLayout()
{
    // The width is the view width held by the providers, not this widget's own. At 800 the side
    // margins are 16 and the grid has 12 columns; at 390 they are 12 and 8.
    const double width = m_context.providers.viewWidth.value();
    const int margin = DashboardLayout::horizontalMargin(width);
    // The bottom margin keeps the floating start button off the last card.
    m_column->setContentsMargins(margin, 4, margin, 88);
    m_grid->setCrossAxisCount(DashboardLayout::columns(width));
}

void DashboardPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The resize only prompts a fresh look at the providers' width; the event's size isn't used.
    refreshLayout();
}

void DashboardPage::retranslate()
{
    m_headerText->setText(appLocalizations().feature());
    retitleActions();
}

void DashboardPage::retitleActions()
{
    const AppLocalizations& texts = appLocalizations();
    // The pointers are null until actions() has run and become null again when the title bar
    // deletes its buttons, so each is checked.
    if (m_editAction) {
        m_editAction->setToolTip(m_grid->isEditing() ? texts.save() : texts.editConsole());
    }
    if (m_addAction) {
        m_addAction->setToolTip(texts.addWidget());
    }
    if (m_noticeAction) {
        m_noticeAction->setToolTip(texts.noticeCenter());
    }
}

void DashboardPage::applyTheme()
{
    const Theme& t = theme();
    m_headerText->setFont(t.font(t.textTheme().titleMedium.toBold()));
    QPalette palette = m_headerText->palette();
    palette.setColor(QPalette::WindowText, t.colorScheme().primary);
    m_headerText->setPalette(palette);
}

// Each call builds a new set of buttons without a parent, which the caller has to place. Their
// look follows the grid's edit state, both now and through the connections made here.
QList<QWidget*> DashboardPage::actions()
{
    QList<QWidget*> out;
    auto* edit = new IconButton(m_grid->isEditing() ? QStringLiteral("save") : QStringLiteral("edit"));
    edit->setObjectName(QStringLiteral("editLayoutAction"));
    edit->setTone(IconButton::Tone::primary);
    connect(edit, &IconButton::clicked, this, &DashboardPage::toggleEditing);
    // The button is the connection's context object, so the lambda is disconnected when the title
    // bar drops the button, even though the grid lives on.
    connect(m_grid, &SuperGrid::editingChanged, edit, [this, edit](bool editing) {
        edit->setIconName(editing ? QStringLiteral("save") : QStringLiteral("edit"));
        retitleActions();
    });
    out.append(edit);
    // Outside edit mode, or with nothing left to add, an empty place of the same size.
    auto* addPlace = new QWidget;
    auto* addRow = new QHBoxLayout(addPlace);
    addRow->setContentsMargins(0, 0, 0, 0);
    auto* add = new IconButton(QStringLiteral("add-circle"));
    add->setObjectName(QStringLiteral("addWidgetAction"));
    add->setTone(IconButton::Tone::primary);
    addRow->addWidget(add);
    // The place takes its size from the button's hint and keeps it while the button is hidden, so
    // the neighbouring actions don't shift.
    addPlace->setFixedSize(add->sizeHint());
    const auto showAdd = [this, add] {
        add->setVisible(m_grid->isEditing() && !m_grid->addedItems().isEmpty());
    };
    connect(m_grid, &SuperGrid::editingChanged, add, showAdd);
    connect(m_grid, &SuperGrid::addedItemsChanged, add, showAdd);
    connect(add, &IconButton::clicked, this, [this] { m_grid->showAddModal(); });
    // Sets the first state, as the signals above only fire on later changes.
    showAdd();
    out.append(addPlace);
    auto* notices = new IconButton(QStringLiteral("bell"));
    notices->setObjectName(QStringLiteral("noticeCenterAction"));
    notices->setTone(IconButton::Tone::primary);
    connect(notices, &IconButton::clicked, this, [this] { m_context.actions.openNoticeCenter(this); });
    out.append(notices);
    // retitleActions() works through these pointers, so they must be set before it is called.
    // After another call to actions() they refer to the newest buttons only.
    m_editAction = edit;
    m_addAction = add;
    m_noticeAction = notices;
    retitleActions();
    return out;
}

QWidget* DashboardPage::floatingActionButton()
{
    return new StartButton(m_context);
}

// Neither coroutine is awaited, so the two run side by side and may finish in either order.
void DashboardPage::becameCurrent()
{
    initPageState(this);
    checkNotices();
    loadCarouselData();
}

QCoro::Task<void> DashboardPage::checkNotices()
{
    // The first flag ends the checks once a notice has been picked; the second stops a new check
    // from starting when the page becomes current again while one is still waiting.
    if (m_noticeShown || m_checkingNotices) {
        co_return;
    }
    // The page can be deleted while the coroutine is suspended. The guarded pointer detects that,
    // and the local reference gives access to the context, which outlives the page, without going
    // through a member.
    QPointer<DashboardPage> self(this);
    const DashboardContext& context = m_context;
    m_checkingNotices = true;
    std::optional<NoticePopup> popup;
    try {
        auto config = context.panel.remoteConfig();
        const RemoteConfig remote = co_await std::move(config);
        // Notices are fetched only when the configuration's value is 1; with another value popup
        // stays empty and the check ends quietly.
        if (remote.notice == 1) {
            auto fetch = context.panel.fetchNotices();
            const QList<Notice> notices = co_await std::move(fetch);
            popup = NoticeFilter::pick(notices);
        }
    } catch (const std::exception& e) {
        // This may run after the page is gone, so it uses the local context and no member.
        context.actions.log(QStringLiteral("检查公告时出错: ") + QString::fromStdString(e.what()));
    }
    if (!self) {
        co_return;
    }
    // Cleared after success and failure alike. A failed or empty check leaves m_noticeShown false,
    // so the next time the page becomes current it tries again.
    m_checkingNotices = false;
    if (!popup) {
        co_return;
    }
    // Set before the delay, so a return to the page within those 500 ms doesn't schedule a second
    // popup.
    m_noticeShown = true;
    // With the page as context object, the call is dropped if the page is deleted during the
    // delay. The popup is copied into the lambda because the coroutine's locals are gone by then.
    QTimer::singleShot(500, this,
        [this, shown = *popup] { m_context.actions.showNotice(this, shown.title, shown.content); });
}

QCoro::Task<void> DashboardPage::loadCarouselData()
{
    // Guards against deletion during the wait, as in checkNotices().
    QPointer<DashboardPage> self(this);
    const DashboardContext& context = m_context;
    QList<Carousel> items;
    try {
        auto config = context.panel.remoteConfig();
        const RemoteConfig remote = co_await std::move(config);
        items = remote.carousel;
    } catch (const std::exception&) {
        items.clear();  // without the configuration the banners go
    }
    if (!self) {
        co_return;
    }
    // After a failed load this passes an empty list, which hides the banner and stops its turning.
    m_banner->setItems(items);
    // Asks the banner rather than the received list, because a list whose items are all filtered
    // out shows nothing either.
    context.actions.log(
        m_banner->validItems().isEmpty() ? QStringLiteral("轮播组件不显示") : QStringLiteral("数据已更新"));
}

}  // namespace veskar
