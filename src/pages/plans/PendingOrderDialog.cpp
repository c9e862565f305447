/*
 * Shows the pending order of one plan and lets the user pay or cancel it. The constructor puts a
 * spinner in the body and starts load(), which picks the order from the panel's list, adds its
 * detail when that can be had, and stores order, detail and failure. showBody() builds the rows
 * from these members alone, so retranslate() can run it again in a new language without asking the
 * panel. payNow() and cancelOrder() work on the stored order and use the opener widget, not the
 * dialog, for what they show next.
 */
#include "pages/plans/PendingOrderDialog.h"

#include "l10n/AppLocalizations.h"
#include "model/DisplayFormat.h"
#include "model/FailureText.h"
#include "pages/orders/OrdersActions.h"
#include "pages/orders/OrdersContext.h"
#include "pages/orders/OrdersPanel.h"
#include "pages/orders/OrdersRules.h"
#include "pages/plans/PlansRules.h"
#include "pages/shared/AmountRows.h"
#include "panel/HttpTypes.h"
#include "widgets/ColorExtension.h"
#include "widgets/DialogOf.h"
#include "widgets/PlainLabel.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/ScreenServices.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace veskar {

namespace {

// The area the progress indicator stands in while the order is fetched.
constexpr int kLoadingHeight = 120;

// Drops the sign, since the rows that need one put it in front themselves: a surplus of 500 cents
// becomes "-" and the text for 500, and −500 gives the text for 500 as well.
QString amountText(qint64 cents)
{
    return DisplayFormat::formatCnyFromCents(cents < 0 ? -cents : cents);
}

}  // namespace

PendingOrderDialog::PendingOrderDialog(const OrdersContext& orders, qint64 planId, QWidget* opener, QWidget* parent)
    : DialogSurface(parent), m_orders(orders), m_planId(planId), m_opener(opener)
{
    setObjectName(QStringLiteral("pendingOrderDialog"));
    auto* column = new QVBoxLayout(this);
    m_title = new PlainLabel;
    column->addWidget(m_title);
    m_body = new QWidget;
    m_bodyColumn = new QVBoxLayout(m_body);
    m_bodyColumn->setContentsMargins(0, 0, 0, 0);
    auto* loading = new QWidget;
    loading->setFixedHeight(kLoadingHeight);
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new ProgressSpinner, 0, Qt::AlignCenter);
    m_bodyColumn->addWidget(loading);
    column->addWidget(m_body, 1);
    m_buttons = new QWidget;
    // Left empty here: retranslate() below fills it through layoutButtons(), which also gives the
    // three buttons their parent.
    new QBoxLayout(QBoxLayout::LeftToRight, m_buttons);
    m_close = new QPushButton;
    m_close->setObjectName(QStringLiteral("pendingClose"));
    m_cancel = new QPushButton;
    m_cancel->setObjectName(QStringLiteral("pendingCancel"));
    m_pay = new QPushButton;
    m_pay->setObjectName(QStringLiteral("pendingPay"));
    // Cancel and Pay stay hidden until showBody() has an order to act on, so a failed or empty
    // load leaves just Close.
    m_cancel->hide();
    m_pay->hide();
    column->addWidget(m_buttons);
    connect(m_close, &QPushButton::clicked, this, &PendingOrderDialog::dismiss);
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancelOrder(); });
    connect(m_pay, &QPushButton::clicked, this, &PendingOrderDialog::payNow);
    retranslate();
    applyTheme();
    // Last on purpose: a QCoro task runs at once up to its first real wait, and showBody() at its
    // end needs the body, the buttons and the layouts to exist.
    load();
}

void PendingOrderDialog::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    m_title->setText(texts.orderDetail());
    m_close->setText(texts.close());
    // A language change during a cancel keeps the ellipsis that setBusy() put there.
    m_cancel->setText(m_busy ? QStringLiteral("…") : texts.cancel());
    m_pay->setText(texts.immediatelyPay());
    // Before the load has ended there is neither order nor failure, and showBody() would replace
    // the spinner with the "none available" line.
    if (m_loaded) {
        showBody();
    }
    layoutButtons();
}

PendingOrderDialog* PendingOrderDialog::open(QWidget* opener, const OrdersContext& orders, qint64 planId)
{
    return showDialog(opener, [&orders, planId, opener](QSize window) {
        auto* dialog = new PendingOrderDialog(orders, planId, opener);
        const PlansRules::DialogWidth width = PlansRules::pendingDialogWidth(window.width());
        dialog->m_widthLimit = width.limit;
        dialog->setFixedWidth(width.limit);
        // Six tenths of the window's height plus 120, at most 520: a window 500 high allows 420,
        // and one 800 high would allow 600 and is held to 520.
        dialog->setMaximumHeight(std::min(520, window.height() * 6 / 10 + 120));
        return dialog;
    });
}

QSize PendingOrderDialog::sizeHint() const
{
    // Until open() has set a limit, the natural width stands. Afterwards the limit replaces it,
    // whatever the content would ask for.
    const QSize natural = DialogSurface::sizeHint();
    return {m_widthLimit > 0 ? m_widthLimit : natural.width(), natural.height()};
}

QCoro::Task<> PendingOrderDialog::load()
{
    QPointer<PendingOrderDialog> self(this);
    // The panel reference and the plan id are copied to locals because the dialog may be destroyed
    // during an await, while the coroutine goes on to its second request. Results are gathered in
    // locals too and reach the members after self has been tested.
    OrdersPanel& panel = m_orders.panel;
    const qint64 planId = m_planId;
    std::optional<QString> failure;
    std::optional<Order> order;
    std::optional<OrderDetail> detail;
    try {
        auto listing = panel.fetchOrders();
        const QList<Order> orders = co_await std::move(listing);
        order = PlansRules::pendingOrder(orders, planId);
        if (order) {
            const QString tradeNo = order->tradeNo;
            // The inner try keeps a failed detail request from reaching the outer catch, which
            // would hide an order that was found.
            try {
                auto fetching = panel.fetchOrderDetail(tradeNo);
                detail = co_await std::move(fetching);
            } catch (...) {
                // The order's own amounts stand in for a detail that could not be had.
            }
        }
    } catch (...) {
        failure = FailureText::of(std::current_exception(), FailureText::unknownError());
    }
    if (!self) {
        co_return;
    }
    m_order = order;
    m_detail = detail;
    m_failure = failure;
    // Set before showBody(), so that from here on a language change rebuilds the body.
    m_loaded = true;
    showBody();
}

void PendingOrderDialog::showBody()
{
    // takeAt() hands over the layout item, which is deleted here. Its widget is a separate object,
    // hidden now so that it does not show beside the new content before its deletion runs.
    while (QLayoutItem* item = m_bodyColumn->takeAt(0)) {
        // Later: the widget may be the one whose tap is being handled.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const AppLocalizations& texts = appLocalizations();
    const std::optional<Order>& order = m_order;
    const std::optional<OrderDetail>& detail = m_detail;
    // Two cases share one line of text: a failure shows its reason, while a successful load
    // without a pending order for the plan shows that there is none.
    if (m_failure || !order) {
        auto* text = new PlainLabel(m_failure.value_or(texts.noAvailable()));
        text->setObjectName(QStringLiteral("pendingMessage"));
        text->setWordWrap(true);
        m_bodyColumn->addWidget(text);
        return;
    }
    const PlansRules::PendingAmounts amounts = PlansRules::pendingAmounts(*order, detail);
    using Tone = OrdersRules::StatusTone;
    const QString colon = QStringLiteral(":");
    QList<AmountRows::Row> rows;
    rows.append({QStringLiteral("planValue"), texts.plans() + colon, order->plan.name});
    rows.append({QStringLiteral("tradeNoValue"), texts.tradeNo() + colon, order->tradeNo});
    // A period without a catalogue key is shown as the panel sent it.
    rows.append({QStringLiteral("periodValue"), texts.packagePeriod() + colon,
        OrdersRules::loosePeriodKey(order->period).has_value()
            ? texts.lookupKey(*OrdersRules::loosePeriodKey(order->period))
            : order->period});
    rows.append({QStringLiteral("statusValue"), texts.orderStatus() + colon,
        texts.lookupKey(OrdersRules::statusKey(order->status)), order->status == 0 ? Tone::primary : Tone::normal});
    // The last flag is true when a discount, balance or surplus is above zero, the same tests that
    // add the deduction rows below. A handling fee alone does not set it.
    rows.append({QStringLiteral("originalValue"), texts.originalPrice() + colon, amountText(amounts.original()),
        Tone::normal, false, amounts.discount > 0 || amounts.balance > 0 || amounts.surplus > 0});
    if (amounts.surplus > 0) {
        rows.append({QStringLiteral("surplusValue"), texts.oldPlanDeduction() + colon,
            QLatin1Char('-') + amountText(amounts.surplus), Tone::green});
    }
    if (amounts.discount > 0) {
        rows.append({QStringLiteral("discountValue"), texts.couponDeduction() + colon,
            QLatin1Char('-') + amountText(amounts.discount), Tone::green});
    }
    if (amounts.balance > 0) {
        rows.append({QStringLiteral("balanceValue"), texts.balanceDeduction() + colon,
            QLatin1Char('-') + amountText(amounts.balance), Tone::green});
    }
    if (amounts.handling > 0) {
        rows.append({QStringLiteral("handlingValue"), texts.handlingAmount() + colon,
            QLatin1Char('+') + amountText(amounts.handling), Tone::red});
    }
    rows.append({QStringLiteral("amountToPayValue"), texts.amountToPay() + colon, amountText(amounts.toPay()),
        Tone::primary, true});
    rows.append({QStringLiteral("createdAtValue"), texts.createdAt() + colon,
        DisplayFormat::formatEpochSeconds(order->createdAt, DateTimePattern::date).value_or(QString())});
    auto* table = new AmountRows;
    table->setObjectName(QStringLiteral("pendingRows"));
    table->setRows(rows);
    m_bodyColumn->addWidget(table);
    m_cancel->show();
    m_pay->show();
    layoutButtons();
}

void PendingOrderDialog::payNow()
{
    if (!m_order) {
        return;
    }
    // Amounts, trade number, opener and actions are read into locals before dismiss(), so nothing
    // after it depends on the dialog. Without an opener the dialog just closes.
    const PlansRules::PendingAmounts amounts = PlansRules::pendingAmounts(*m_order, m_detail);
    const QString tradeNo = m_order->tradeNo;
    QPointer<QWidget> opener = m_opener;
    OrdersActions& orders = m_orders.actions;
    dismiss();
    if (opener) {
        orders.openPayment(opener, {tradeNo, std::nullopt, amounts.original(), amounts.total});
    }
}

QCoro::Task<> PendingOrderDialog::cancelOrder()
{
    if (!m_order) {
        co_return;
    }
    // Both pointers are needed after the await: the opener carries the message even when the
    // dialog has gone, and the dialog is touched again while it still exists.
    QPointer<PendingOrderDialog> self(this);
    QPointer<QWidget> opener = m_opener;
    setBusy(true);
    OrdersPanel& panel = m_orders.panel;
    ScreenServices& services = m_orders.services;
    const QString tradeNo = m_order->tradeNo;
    const AppLocalizations& texts = appLocalizations();
    // Three outcomes: true for a cancelled order, false when the panel refused, and empty when the
    // request threw and failure holds the reason.
    std::optional<bool> cancelled;
    QString failure;
    try {
        auto cancelling = panel.cancelOrder(tradeNo);
        cancelled = co_await std::move(cancelling);
    } catch (...) {
        failure = FailureText::shown(std::current_exception(), FailureText::Heading::screen);
    }
    // With no opener there is no place for a message, so the buttons are released and the outcome
    // is not shown.
    if (!opener) {
        if (self) {
            setBusy(false);
        }
        co_return;
    }
    if (cancelled && *cancelled) {
        if (self) {
            dismiss();
        }
        services.snack(opener, texts.orderCancelSuccess());
    } else if (cancelled) {
        services.snack(opener, texts.orderCancelFailed(), true);
    } else {
        services.snack(opener, texts.cancelOrderFailed() + QStringLiteral(": ") + failure, true);
    }
    // After a refusal or a failure the dialog is still open, and its buttons must work again for
    // another try.
    if (self) {
        setBusy(false);
    }
}

void PendingOrderDialog::setBusy(bool busy)
{
    m_close->setEnabled(!busy);
    m_cancel->setEnabled(!busy);
    m_pay->setEnabled(!busy);
    m_busy = busy;
    m_cancel->setText(busy ? QStringLiteral("…") : appLocalizations().cancel());
}

void PendingOrderDialog::layoutButtons()
{
    auto* box = static_cast<QBoxLayout*>(m_buttons->layout());
    // Deletes the layout items, not the buttons, which stay children of m_buttons. The stretch of
    // an earlier pass goes too, so repeated calls do not pile stretches up.
    while (box->count() > 0) {
        delete box->takeAt(0);
    }
    // Below 380 the buttons stand one under another: 379 stacks them, 380 keeps the row, where the
    // leading stretch pushes them to the end.
    const bool stacked = width() > 0 && width() < 380;
    box->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    if (!stacked) {
        box->addStretch();
    }
    for (QPushButton* button : {m_close, m_cancel, m_pay}) {
        box->addWidget(button);
    }
}

void PendingOrderDialog::resizeEvent(QResizeEvent* event)
{
    DialogSurface::resizeEvent(event);
    layoutButtons();
}

void PendingOrderDialog::applyTheme()
{
    const Theme& t = theme();
    const ColorScheme& s = t.colorScheme();
    const ThemeTokens& k = t.tokens();
    layout()->setContentsMargins(k.spacing.xl, k.spacing.xl, k.spacing.xl, k.spacing.l);
    m_title->setFont(t.font(t.textTheme().titleLarge));
    ColorExtension::setTextColour(m_title, s.onSurface);
    ColorExtension::setTextColour(m_cancel, s.error);
}

}  // namespace veskar
