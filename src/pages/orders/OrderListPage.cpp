/*
 * Shows the account's orders as cards and lets the user copy a trade number, cancel an order or go
 * on to pay it. fetchOrders() stores the panel's answer in m_orders, and rebuild() makes the cards
 * from that list and from m_cancelling, which holds the trade numbers being cancelled. Changes of
 * theme or language and the steps of a cancellation run through the same rebuild, so a card keeps
 * no state of its own. The coroutines may resume after the page is gone and check a QPointer
 * before they touch it.
 */
#include "pages/orders/OrderListPage.h"

#include "l10n/AppLocalizations.h"
#include "model/DisplayFormat.h"
#include "model/FailureText.h"
#include "pages/orders/OrdersActions.h"
#include "pages/orders/OrdersContext.h"
#include "pages/orders/OrdersPanel.h"
#include "pages/orders/PaymentPage.h"
#include "pages/shared/AmountRows.h"
#include "panel/HttpTypes.h"
#include "widgets/BusyButton.h"
#include "widgets/ColorExtension.h"
#include "widgets/IconButton.h"
#include "widgets/IsolatedText.h"
#include "widgets/LoadedPage.h"
#include "widgets/PageLayout.h"
#include "widgets/PlainLabel.h"
#include "widgets/ScreenServices.h"
#include "widgets/Sheets.h"
#include "widgets/TooltipText.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <functional>

namespace veskar {

namespace {

// The side sheet's width.
constexpr int kSheetWidth = 360;

/// The surface of one order.
class OrderCard : public Themed<QWidget> {
public:
    explicit OrderCard(const QString& name) { setObjectName(name); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Theme& t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(t.colorScheme().outlineVariant, 1));
        painter.setBrush(t.colorScheme().surfaceContainerLow);
        // A 1 pixel pen is centred on the outline, so the rectangle is drawn in by half a pixel:
        // on a card 100 wide it runs from 0.5 to 99.5, and the border is neither cut off nor
        // blurred.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.tokens().radius.medium,
            t.tokens().radius.medium);
    }
};

/// The trade-number line: a tap anywhere on it copies the number.
class TapLine : public QWidget {
public:
    explicit TapLine(std::function<void()> onTap) : m_onTap(std::move(onTap)) { setCursor(Qt::PointingHandCursor); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Acting on the release lets the user change their mind: sliding off the line before
        // letting go copies nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            m_onTap();
        }
    }

private:
    std::function<void()> m_onTap;
};

}  // namespace

OrderListPage::OrderListPage(const OrdersContext& context, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context)
{
    setObjectName(QStringLiteral("orderListPage"));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The orders' buttons take the focus and scroll it into sight; it shows none of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    m_listHost = new QWidget;
    m_list = new QVBoxLayout(m_listHost);
    scroll->setWidget(m_listHost);
    scroll->setObjectName(QStringLiteral("ordersScroll"));
    m_view = new LoadedPage(QStringLiteral("orders"), scroll);
    m_view->setFetch([this] { fetchOrders(); });
    m_view->setEmptyWhen([this] { return m_orders.isEmpty(); });
    m_view->setErrorText([](const QString& reason) -> QString {
        return DisplayFormat::captioned(appLocalizations().failedGetOrderInfo(), reason);
    });
    // A pull or F5 fetches the orders again: those shown stay until the answer comes.
    m_view->setKeepsContentWhileLoading(true);
    m_view->addPull(scroll);
    PageLayout::filling(this, m_view);
    // These calls need m_list and m_view, so they come after both are made; the first fetch
    // follows once the spacing and texts are set.
    applyTheme();
    retranslate();
    fetchOrders();
}

void OrderListPage::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    m_view->setEmptyText(texts.noOrderRecord());
    // The cards (or the error) are made again in the new language; a list still loading is made
    // in it when it comes.
    if (!m_view->isLoading()) {
        rebuild();
    }
}

OrderListPage::~OrderListPage() = default;

OrderListPage* OrderListPage::open(QWidget* context, const OrdersContext& orders)
{
    auto* page = new OrderListPage(orders);
    Sheets::ExtendPageOptions options;
    options.width = kSheetWidth;
    // A function rather than a fixed string, so the title can be read again from the catalogue in
    // another language.
    options.titleSource = [] {
        return appLocalizations().orders();
    };
    if (!Sheets::showExtendPage(context, page, appLocalizations().orders(), options)) {
        return nullptr;
    }
    return page;
}

QCoro::Task<> OrderListPage::fetchOrders()
{
    QPointer<OrderListPage> self(this);
    // The wait goes through the view, which shows the loading state and any failure. An empty
    // result means there is no list to take, and m_orders stays as it was.
    auto fetching = m_view->fetched(m_context.panel.fetchOrders(), LoadedPage::reasonUnderHeading);
    std::optional<QList<Order>> orders = co_await std::move(fetching);
    if (!self || !orders) {
        co_return;
    }
    m_orders = std::move(*orders);
    // The load is ended before the rebuild, because rebuild() first asks the view whether the
    // content is to be shown.
    m_view->end();
    rebuild();
}

// Makes the whole list again from m_orders rather than changing single cards. It does nothing
// while the view has something other than the content to show.
void OrderListPage::rebuild()
{
    if (!m_view->showLoad()) {
        return;
    }
    while (QLayoutItem* item = m_list->takeAt(0)) {
        // Later: the widget may be the one whose tap is being handled.
        if (QWidget* widget = item->widget()) {
            // A widget given to deleteLater() lives on until control returns to the event loop;
            // hiding it keeps the old card from showing among the new ones.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const AppLocalizations& texts = appLocalizations();
    const Theme& t = theme();
    const ColorScheme& s = t.colorScheme();
    for (const Order& order : std::as_const(m_orders)) {
        auto* card = new OrderCard(QStringLiteral("order_") + order.tradeNo);
        auto* column = new QVBoxLayout(card);
        auto* top = new QHBoxLayout;
        auto* name = new TooltipText(order.plan.name.isEmpty() ? texts.unknownPlan() : order.plan.name);
        name->setObjectName(QStringLiteral("orderPlanName"));
        // The panel's name reads and starts in its own direction, whatever the window's.
        name->setLayoutDirection(IsolatedText::directionOf(name->fullText()));
        name->setFont(t.font(t.textTheme().titleSmall.toBold()));
        top->addWidget(name, 1);
        auto* status = new PlainLabel(texts.lookupKey(OrdersRules::statusKey(order.status)));
        status->setObjectName(QStringLiteral("orderStatus"));
        ColorExtension::setTextColour(status, AmountRows::colourOf(t, OrdersRules::listStatusTone(order.status)));
        top->addWidget(status);
        column->addLayout(top);
        auto* second = new QHBoxLayout;
        auto* period = new PlainLabel(texts.lookupKey(OrdersRules::listPeriodKey(order.period)));
        period->setObjectName(QStringLiteral("orderPeriod"));
        second->addWidget(period, 1);
        auto* total = new PlainLabel(DisplayFormat::formatCnyFromCents(order.totalAmount));
        total->setObjectName(QStringLiteral("orderTotal"));
        ColorExtension::setTextColour(total, s.primary);
        second->addWidget(total);
        column->addLayout(second);
        // The handlers below hold their own copy of the number, since a later fetch replaces
        // m_orders while the cards are still there.
        const QString tradeNo = order.tradeNo;
        const auto copyTradeNo = [this, tradeNo] {
            m_context.services.copyText(tradeNo);
            snackbar(appLocalizations().copyTradeNo(), 1000);
        };
        auto* tradeLine = new TapLine(copyTradeNo);
        tradeLine->setObjectName(QStringLiteral("tradeNoLine"));
        auto* tradeRow = new QHBoxLayout(tradeLine);
        tradeRow->setContentsMargins(0, 0, 0, 0);
        auto* trade = new TooltipText(IsolatedText::captioned(texts.tradeNo(), order.tradeNo));
        tradeRow->addWidget(trade, 1);
        auto* copy = new IconButton(QStringLiteral("copy"));
        copy->setObjectName(QStringLiteral("copyTradeNo"));
        tradeRow->addWidget(copy);
        column->addWidget(tradeLine);
        connect(copy, &IconButton::clicked, this, copyTradeNo);
        auto* created = new PlainLabel(DisplayFormat::captioned(texts.createTime(),
            DisplayFormat::formatEpochSeconds(order.createdAt, DateTimePattern::seconds).value_or(QString())));
        column->addWidget(created);
        if (order.paidAt) {
            auto* paid = new PlainLabel(DisplayFormat::captioned(texts.paidTime(),
                DisplayFormat::formatEpochSeconds(*order.paidAt, DateTimePattern::seconds).value_or(QString())));
            paid->setObjectName(QStringLiteral("orderPaidAt"));
            column->addWidget(paid);
        }
        // Gives the card's plain lines the small, muted look in one pass. Status and total are
        // left out by pointer to keep their colours, and bold text by its weight. This runs before
        // the buttons are added, so nothing inside them is restyled.
        for (QLabel* line : card->findChildren<QLabel*>()) {
            if (line != status && line != total && line->font().weight() < QFont::Bold) {
                line->setFont(t.font(t.textTheme().bodySmall));
                ColorExtension::setTextColour(line, s.onSurfaceVariant);
            }
        }
        if (OrdersRules::hasActions(order.status)) {
            auto* actions = new QHBoxLayout;
            actions->addStretch();
            // Looked up by trade number, so a card made again halfway through a cancellation still
            // shows the spinner and a disabled pay button.
            const bool cancelling = m_cancelling.busy(tradeNo);
            auto* cancelButton = new BusyButton(texts.cancel());
            cancelButton->setObjectName(QStringLiteral("orderCancel"));
            cancelButton->setSpinnerName(QStringLiteral("orderCancelProgress"));
            cancelButton->setBusy(cancelling);
            // An order being cancelled is not paid meanwhile.
            auto* payButton = new QPushButton(texts.pay());
            payButton->setObjectName(QStringLiteral("orderPay"));
            payButton->setEnabled(!cancelling);
            actions->addWidget(cancelButton);
            actions->addWidget(payButton);
            column->addLayout(actions);
            // The order is captured by value, as a reference into m_orders would dangle after the
            // next fetch.
            connect(cancelButton, &QPushButton::clicked, this, [this, order] { cancelOrder(order); });
            connect(payButton, &QPushButton::clicked, this, [this, order] { pay(order); });
        }
        m_list->addWidget(card);
    }
    // The stretch takes up the spare height, so a few cards stay at the top at their own size.
    m_list->addStretch();
}

// Takes the order by value because the coroutine outlives the click: the rebuild below puts the
// clicked button, whose handler holds the caller's copy, up for deletion.
QCoro::Task<> OrderListPage::cancelOrder(Order order)
{
    const QString tradeNo = order.tradeNo;
    // A second tap for an order already being cancelled ends here, so one request per order is
    // under way from this page.
    if (!m_cancelling.begin(tradeNo)) {
        co_return;
    }
    QPointer<OrderListPage> self(this);
    // Shows the busy state at once, before the panel has answered.
    rebuild();
    OrdersPanel& panel = m_context.panel;
    const AppLocalizations& texts = appLocalizations();
    try {
        auto cancelling = panel.cancelOrder(tradeNo);
        const bool cancelled = co_await std::move(cancelling);
        if (!self) {
            co_return;
        }
        // Released before the list is made again; otherwise the new card would still come out
        // busy.
        m_cancelling.end(tradeNo);
        if (cancelled) {
            snackbar(texts.orderCancelSuccess());
            // The new status comes from the panel rather than being set by hand. Until the answer
            // arrives the card on screen stays as it is.
            fetchOrders();
        } else {
            // A refusal comes as false and brings no reason, so the message stands alone; a thrown
            // failure adds its reason after a colon below.
            snackbar(texts.orderCancelFailed());
            rebuild();
        }
    } catch (...) {
        // A failure can also arrive after the page has gone, so the check is needed on this path
        // too.
        if (!self) {
            co_return;
        }
        m_cancelling.end(tradeNo);
        snackbar(texts.orderCancelFailed() + QStringLiteral(": ") +
            FailureText::shown(std::current_exception(), FailureText::Heading::screen));
        rebuild();
    }
}

// Reloading hangs on the payment page's destruction, not on a result, so it happens whichever way
// the user leaves that page. If no page could be opened, nothing is connected.
void OrderListPage::pay(const Order& order)
{
    PaymentPage* page = PaymentPage::open(this, m_context, OrdersRules::payInputs(order));
    if (page) {
        // The order may have been paid or cancelled there: the list reads the panel again on
        // the way back rather than show it as it was. On the next turn, and only if the list is
        // still there: the payment page also goes when everything around both is taken down.
        connect(page, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, [this] { fetchOrders(); }); });
    }
}

void OrderListPage::snackbar(const QString& text, int ms)
{
    // The time shown is in milliseconds: 1000 for the short note after copying, 4000 where the
    // caller gives none.
    m_context.services.showSnackbar(this, {text, std::chrono::milliseconds(ms), false, {}, {}});
}

void OrderListPage::applyTheme()
{
    m_list->setSpacing(theme().tokens().spacing.s);
    // Card colours and fonts are fixed when a card is made, so a new theme needs new cards. During
    // a load this is left to the rebuild that follows a successful fetch.
    if (!m_view->isLoading()) {
        rebuild();
    }
}

}  // namespace veskar
