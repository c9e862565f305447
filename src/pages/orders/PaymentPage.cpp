/*
 * Shows one order with its payment methods, sends the payment and acts on the answer. The
 * constructor builds the widgets and starts two requests, for the order's detail and for the
 * methods; their results land in members from which rebuildMethods() makes the cards and refresh()
 * fills the rows and the Pay button. Payment, status check and cancellation run as coroutines that
 * set m_busy, so that refresh() shows a load meanwhile. The page can be destroyed during any wait,
 * so a coroutine that uses it afterwards holds a QPointer and tests it before touching a member.
 */
#include "pages/orders/PaymentPage.h"

#include "l10n/AppLocalizations.h"
#include "model/DisplayFormat.h"
#include "model/FailureText.h"
#include "model/Saturating.h"
#include "pages/orders/OrdersActions.h"
#include "pages/orders/OrdersContext.h"
#include "pages/orders/OrdersPanel.h"
#include "pages/orders/PaymentWaitDialog.h"
#include "pages/shared/AmountRows.h"
#include "panel/HttpTypes.h"
#include "widgets/ColorExtension.h"
#include "widgets/IconView.h"
#include "widgets/IsolatedText.h"
#include "widgets/LoadedPage.h"
#include "widgets/PageLayout.h"
#include "widgets/PictureFile.h"
#include "widgets/PlainLabel.h"
#include "widgets/Route.h"
#include "widgets/ScreenServices.h"
#include "widgets/SelectableTile.h"
#include "widgets/SelectableTileGroup.h"
#include "widgets/SubPage.h"
#include "widgets/TooltipText.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoro/QCoroTimer>

namespace veskar {

namespace {

// A method's icon file is small; anything larger is not fetched, and its picture may not
// decode to more than this.
constexpr qint64 kMaxIconBytes = 512 * 1024;
constexpr int kMaxIconMegabytes = 16;

// The method's own picture in the generic icon's place, scaled to fit it.
QWidget* methodPicture(const QImage& picture, int side)
{
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("methodPicture"));
    // The picture is scaled in device pixels and then told its ratio, which keeps it sharp: with a
    // side of 24 and a ratio of 2, a square picture becomes 48 by 48 pixels and is drawn at 24 by
    // 24.
    const qreal ratio = label->devicePixelRatioF();
    QPixmap pixmap =
        QPixmap::fromImage(picture.scaled(QSize(side, side) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    label->setPixmap(pixmap);
    label->setFixedSize(side, side);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

/// One payment method: its icon (its own picture once fetched, else the generic one), name and
/// fee line; a tap chooses it.
class MethodCard : public SelectableTile {
public:
    // A card does not change after it is built: its picture, selection and fee text are fixed
    // here. A new choice, a fetched picture or another language reaches the screen when
    // rebuildMethods() replaces the cards.
    MethodCard(const PaymentMethod& method, const QImage& picture, bool selected, std::function<void()> onTap)
        : SelectableTile(selected, std::move(onTap))
    {
        setObjectName(QStringLiteral("method%1").arg(method.id));
        auto* row = new QHBoxLayout(this);
        if (picture.isNull()) {
            auto* icon = new IconView(QStringLiteral("payment"));
            icon->setObjectName(QStringLiteral("methodIcon"));
            row->addWidget(icon);
        } else {
            row->addWidget(methodPicture(picture, theme().tokens().sizes.iconLarge));
        }
        auto* texts = new QVBoxLayout;
        // The panel's name for the method, cut to the card's width, reading and starting in its
        // own direction whatever the window's.
        m_name = new TooltipText(method.name, [](const Theme& t) { return t.textTheme().bodyLarge.toBold(); });
        m_name->setObjectName(QStringLiteral("methodName"));
        m_name->setLayoutDirection(IsolatedText::directionOf(method.name));
        m_fee = new PlainLabel(OrdersRules::feeLine(method, appLocalizations().handlingAmount()));
        m_fee->setObjectName(QStringLiteral("feeLine"));
        texts->addWidget(m_name);
        texts->addWidget(m_fee);
        row->addLayout(texts, 1);
        // makeCheck() may give no widget; the row then ends with the texts.
        if (IconView* check = makeCheck(QStringLiteral("methodChecked"))) {
            row->addWidget(check);
        }
        // Must come after m_fee is created, as applyTheme() uses it without a test.
        applyTheme();
    }

protected:
    void applyTheme() override
    {
        const Theme& t = theme();
        m_fee->setFont(t.font(t.textTheme().bodySmall));
        ColorExtension::setTextColour(m_fee, t.colorScheme().onSurfaceVariant);
        update();
    }

private:
    TooltipText* m_name;
    QLabel* m_fee;
};

}  // namespace

// The order of the last steps matters: applyTheme() and retranslate() use the labels, rows and
// button made above, and the requests start once m_view exists to receive their outcome.
PaymentPage::PaymentPage(const OrdersContext& context, OrdersRules::PaymentInputs inputs, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context), m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("paymentPage"));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The controls it holds take the focus and scroll it into sight; it shows none of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    const int margin = theme().tokens().spacing.l;
    column->setContentsMargins(margin, margin, margin, margin);
    m_infoTitle = new PlainLabel;
    column->addWidget(m_infoTitle);
    m_info = new AmountRows;
    m_info->setObjectName(QStringLiteral("orderInfoRows"));
    column->addWidget(m_info);
    m_methodsTitle = new PlainLabel;
    column->addWidget(m_methodsTitle);
    auto* methods = new SelectableTileGroup;
    methods->setObjectName(QStringLiteral("methodTiles"));
    // The heading names the group for screen readers, in the language of the moment.
    m_methodsTitle->setBuddy(methods);
    m_methodsColumn = new QVBoxLayout(methods);
    m_methodsColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(methods);
    m_pay = new QPushButton;
    m_pay->setObjectName(QStringLiteral("payButton"));
    m_pay->setMinimumHeight(48);
    column->addWidget(m_pay);
    // The task submitPayment() returns is dropped. A QCoro task starts at once and runs on without
    // its handle, here and wherever else a task is not awaited.
    connect(m_pay, &QPushButton::clicked, this, [this] { submitPayment(); });
    // The count matches the four texts in retranslate(), which pairs them with these labels by
    // index.
    for (int i = 0; i < 4; ++i) {
        auto* label = new PlainLabel;
        label->setWordWrap(true);
        m_instructions.append(label);
        column->addWidget(label);
    }
    column->addStretch();
    scroll->setWidget(content);
    m_view = new LoadedPage(QStringLiteral("payment"), scroll);
    m_view->setFetch([this] { retry(); });
    // An order is always there to pay: the page is never empty.
    m_view->setEmptyWhen([] { return false; });
    // Reads m_errorKey when the text is needed, so one callback serves both requests; each sets
    // the key before it reports its failure.
    m_view->setErrorText(
        [this](const QString& reason) -> QString { return appLocalizations().lookupKey(m_errorKey) + reason; });
    PageLayout::filling(this, m_view);
    applyTheme();
    retranslate();
    loadInitialData();
}

void PaymentPage::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    m_infoTitle->setText(texts.orderInfo());
    m_methodsTitle->setText(texts.selectPaymentMethod());
    const QStringList instructions{texts.paymentInstructions(), texts.paymentInstructions1(),
        texts.paymentInstructions2(), texts.paymentInstructions3()};
    for (int i = 0; i < m_instructions.size(); ++i) {
        m_instructions.at(i)->setText(instructions.value(i));
    }
    // The method cards say their fees in the new language; while loading they are made later.
    if (!isBusy()) {
        rebuildMethods();
    }
    refresh();
}

PaymentPage::~PaymentPage() = default;

// Two sources: m_busy is set by the page's own payment, status check and cancellation, while the
// view tracks the loading of the page's data.
bool PaymentPage::isBusy() const
{
    return m_busy || m_view->isLoading();
}

// The result can be null, so a caller has to test it before use.
PaymentPage* PaymentPage::open(QWidget* context, const OrdersContext& orders, const OrdersRules::PaymentInputs& inputs)
{
    auto* page = new PaymentPage(orders, inputs);
    // Without a navigator around `context` the page is deleted at once.
    QPointer<PaymentPage> opened(page);
    auto opening = SubPage::open(context, page, [] { return appLocalizations().orderPayment(); });
    Q_UNUSED(opening);
    return opened;
}

// Nothing of the page is used after the first wait, only the two local tasks, so no guard is
// needed here.
QCoro::Task<> PaymentPage::loadInitialData()
{
    // Both start together; each handles its own failure, and only the methods end the loading.
    auto detail = fetchOrderDetail();
    auto methods = fetchPaymentMethods();
    co_await std::move(detail);
    co_await std::move(methods);
}

// On failure m_detail keeps what it had. If it was never loaded, the amount to pay rests on the
// amount due from the inputs, and chooseMethod() asks for the detail again.
QCoro::Task<> PaymentPage::fetchOrderDetail()
{
    QPointer<PaymentPage> self(this);
    OrdersPanel& panel = m_context.panel;
    const QString tradeNo = m_inputs.tradeNo;
    try {
        auto fetching = panel.fetchOrderDetail(tradeNo);
        OrderDetail detail = co_await std::move(fetching);
        // The guard lives in the coroutine's own frame, so it can still be read when the page is
        // gone; every member access has to come after this test.
        if (!self) {
            co_return;
        }
        m_detail = detail;
    } catch (...) {
        if (!self) {
            co_return;
        }
        // Set before fail(), because the error text callback looks this key up.
        m_errorKey = QStringLiteral("failedGetOrderInfo");
        m_view->fail(FailureText::shown(std::current_exception(), FailureText::Heading::screen));
    }
    refresh();
}

// A successful answer replaces the whole list. m_selected is kept, so a choice survives a retry if
// its id is still offered.
QCoro::Task<> PaymentPage::fetchPaymentMethods()
{
    QPointer<PaymentPage> self(this);
    OrdersPanel& panel = m_context.panel;
    try {
        auto fetching = panel.fetchPaymentMethods();
        QList<PaymentMethod> methods = co_await std::move(fetching);
        if (!self) {
            co_return;
        }
        m_methods = std::move(methods);
        m_view->end();
        if (m_methods.isEmpty()) {
            snackbar(appLocalizations().noPaymentMethod(), 2000);
        }
        for (const PaymentMethod& method : std::as_const(m_methods)) {
            // fetchMethodIcon() enters the id in m_icons before its first wait, so two methods
            // with the same id in one list still cause a single request.
            if (method.icon && !m_icons.contains(method.id)) {
                auto picture = fetchMethodIcon(method.id, *method.icon);
                Q_UNUSED(picture);
            }
        }
    } catch (...) {
        if (!self) {
            co_return;
        }
        m_errorKey = QStringLiteral("failedGetPaymentMethod");
        m_view->fail(FailureText::shown(std::current_exception(), FailureText::Heading::screen));
        // The order detail never ends the loading, so this has to happen on failure too, or the
        // page would go on showing a load.
        m_view->end();
    }
    // Reached after success and failure alike. The cards are made first, then refresh() sets the
    // rows and the button from the same list.
    rebuildMethods();
    refresh();
}

// The address is taken by value: a retry can replace m_methods during the wait, and a reference
// into the old list would then dangle. When the fetch gives no file, one too large or one that
// cannot be decoded, the method keeps the generic icon and no message appears.
QCoro::Task<> PaymentPage::fetchMethodIcon(qint64 methodId, QString address)
{
    QPointer<PaymentPage> self(this);
    ScreenServices& services = m_context.services;
    const qint64 id = methodId;
    // Asked once per page: a retry of the list does not fetch a picture again.
    m_icons.insert(id, QImage());
    auto fetching = services.loadPicture(QUrl(address), kMaxIconBytes);
    const std::optional<QByteArray> file = co_await std::move(fetching);
    // The size is compared again although the limit was passed to loadPicture(), so an oversized
    // file never reaches the decoder.
    if (!self || !file || file->size() > kMaxIconBytes) {
        co_return;
    }
    const QImage picture = readPictureFile(*file, {}, kMaxIconMegabytes);
    if (picture.isNull()) {
        co_return;
    }
    // Replaces the empty image entered above. The cards hold fixed pictures, so they are made anew
    // to show it.
    m_icons.insert(id, picture);
    rebuildMethods();
}

// begin() and refresh() come first so that the load shows before either request can answer. The
// choice, the pictures and any detail already loaded stay in place.
void PaymentPage::retry()
{
    m_view->begin();
    refresh();
    auto detail = fetchOrderDetail();
    auto methods = fetchPaymentMethods();
    Q_UNUSED(detail);
    Q_UNUSED(methods);
}

// Looks the choice up by id each time instead of keeping the method itself, so reloaded fees take
// effect at once. An id that is no longer in the list gives none, which disables Pay.
std::optional<PaymentMethod> PaymentPage::selectedMethod() const
{
    if (!m_selected) {
        return std::nullopt;
    }
    for (const PaymentMethod& method : m_methods) {
        if (method.id == *m_selected) {
            return method;
        }
    }
    return std::nullopt;
}

// Without a chosen method this is the bare base. It is not const because a miss adds an entry to
// the cache.
qint64 PaymentPage::amountToPay()
{
    return m_amounts.amount(OrdersRules::paymentBase(m_inputs, m_detail), selectedMethod());
}

// Runs from inside the tapped card's own callback, which is why rebuildMethods() must not delete
// cards directly.
void PaymentPage::chooseMethod(qint64 methodId)
{
    m_selected = methodId;
    rebuildMethods();
    refresh();
    if (!m_detail) {
        fetchOrderDetail();
    }
}

void PaymentPage::rebuildMethods()
{
    // Later: the card being tapped is among them.
    for (QWidget* card : std::as_const(m_methodCards)) {
        // Hidden at once, since deleteLater() waits for the event loop and the old cards would
        // otherwise stand beside the new ones until then.
        card->hide();
        card->deleteLater();
    }
    m_methodCards.clear();
    if (m_methods.isEmpty()) {
        auto* none = new QWidget;
        none->setObjectName(QStringLiteral("noPaymentMethodBox"));
        auto* row = new QHBoxLayout(none);
        auto* icon = new IconView(QStringLiteral("info"));
        icon->setColor([](const Theme& t) { return t.colorScheme().error; });
        row->addWidget(icon);
        auto* text = new PlainLabel(appLocalizations().noPaymentMethod());
        ColorExtension::setTextColour(text, theme().colorScheme().error);
        row->addWidget(text, 1);
        // The selector names the box, so the background and rounded corners do not spread to the
        // icon and text inside it.
        none->setStyleSheet(
            QStringLiteral("#noPaymentMethodBox { background: %1; border-radius: 8px; }")
                .arg(ColorExtension::css(ColorExtension::withOpacity(theme().colorScheme().error, 0.1))));
        none->setAttribute(Qt::WA_StyledBackground);
        m_methodsColumn->addWidget(none);
        // The notice is kept among the cards so that the next rebuild removes it like any of them.
        m_methodCards.append(none);
        return;
    }
    for (const PaymentMethod& method : std::as_const(m_methods)) {
        const qint64 id = method.id;
        // The callback holds the id, not the method, whose place in m_methods may be gone after a
        // reload. With nothing chosen, m_selected equals no id, and a missing picture comes out as
        // an empty image.
        auto* card = new MethodCard(method, m_icons.value(id), m_selected == id, [this, id] { chooseMethod(id); });
        m_methodsColumn->addWidget(card);
        m_methodCards.append(card);
    }
}

// Brings the whole page in line with the members, so it has to be called after each change to
// them. It makes no cards; that is left to rebuildMethods().
void PaymentPage::refresh()
{
    // A payment under way shows as a load.
    const LoadState::Phase phase = m_busy ? LoadState::Phase::loading : m_view->load().phase(false);
    if (m_busy) {
        m_view->setState(phase);
    } else {
        m_view->showLoad();
    }
    // While a load or an error shows, the rows and the button keep their former content, which the
    // refresh() that follows the load brings up to date.
    if (phase != LoadState::Phase::content) {
        return;
    }
    const AppLocalizations& texts = appLocalizations();
    const OrdersRules::PaymentInfoView view = OrdersRules::paymentInfo(m_inputs, m_detail);
    // A value of -500 is formatted as 500; the rows for deductions and fees put their own sign in
    // front.
    const auto money = [](qint64 cents) {
        // The magnitude, held to the range: the panel's most negative count has no opposite.
        return DisplayFormat::formatCnyFromCents(cents < 0 ? Saturating::product(cents, -1) : cents);
    };
    const QString colon = QStringLiteral(":");
    using Tone = OrdersRules::StatusTone;
    QList<AmountRows::Row> rows;
    rows.append({QStringLiteral("tradeNoValue"), texts.tradeNo(), m_inputs.tradeNo});
    if (m_inputs.couponCode) {
        rows.append({QStringLiteral("couponCodeValue"), texts.couponCode(), *m_inputs.couponCode});
    }
    rows.append({QStringLiteral("originalPriceValue"), texts.originalPrice(), money(m_inputs.originalPrice),
        Tone::normal, false, view.originalStruck});
    if (view.surplus) {
        rows.append({QStringLiteral("surplusValue"), texts.oldPlanDeduction() + colon,
            QLatin1Char('-') + money(*view.surplus), Tone::green});
    }
    if (view.discount) {
        rows.append({QStringLiteral("discountValue"), texts.couponDeduction(), QLatin1Char('-') + money(*view.discount),
            Tone::green});
    }
    if (view.balance) {
        rows.append({QStringLiteral("balanceValue"), texts.balanceDeduction(), QLatin1Char('-') + money(*view.balance),
            Tone::green});
    }
    if (view.handling) {
        rows.append({QStringLiteral("handlingValue"), texts.handlingAmount(), QLatin1Char('+') + money(*view.handling),
            Tone::red});
    }
    // Worked out once for both the row and the button, so the two cannot disagree. With a base of
    // 1000 the button says 1000 until a method is chosen, then 1055 for the fees "2.5" and "30".
    const qint64 amount = amountToPay();
    if (view.showAmountToPay) {
        rows.append(
            {QStringLiteral("amountToPayValue"), texts.amountToPay() + colon, money(amount), Tone::primary, true});
    }
    if (view.status && m_detail) {
        rows.append({QStringLiteral("orderStatusValue"), texts.orderStatus() + colon, m_detail->getStatusText(),
            view.statusTone});
    }
    m_info->setRows(rows);
    m_pay->setText(
        m_methods.isEmpty() ? texts.noPaymentMethod() : texts.immediatelyPay() + QLatin1Char(' ') + money(amount));
    // Both tests matter after a reload: the list may hold methods while the earlier choice is no
    // longer one of them.
    m_pay->setEnabled(!m_methods.isEmpty() && selectedMethod().has_value());
}

// Runs in three stages: an optional question for a plan change, the request under both flags, and
// the step the answer asks for. Declining the question leaves the page as it was, since no flag is
// set before it.
QCoro::Task<> PaymentPage::submitPayment()
{
    if (m_submitting || isBusy()) {
        co_return;
    }
    // A copy taken at the press: the method sent below is this one, even if the list or the choice
    // changes while the question is open.
    const std::optional<PaymentMethod> method = selectedMethod();
    if (!method) {
        co_return;
    }
    QPointer<PaymentPage> self(this);
    const AppLocalizations& texts = appLocalizations();
    if (const std::optional<QString> key = OrdersRules::planChangeMessageKey(m_detail)) {
        ScreenServices& services = m_context.services;
        auto asking =
            services.confirm(this, texts.changePlanConfirmTitle(), texts.lookupKey(*key), texts.confirmChangePlan());
        const bool yes = co_await std::move(asking);
        if (!self || !yes) {
            co_return;
        }
    }
    m_busy = true;
    // m_busy shows the load, while m_submitting also makes checkOrderStatus() turn a check away,
    // as both would otherwise set and clear m_busy in each other's time.
    m_submitting = true;
    refresh();
    OrdersPanel& panel = m_context.panel;
    const QString tradeNo = m_inputs.tradeNo;
    const qint64 methodId = method->id;
    try {
        auto submitting = panel.submitPayment(tradeNo, methodId);
        const PaymentResult result = co_await std::move(submitting);
        if (!self) {
            co_return;
        }
        // Cleared before the answer is acted on, so a wait dialog opens over an idle page and its
        // status check is not refused.
        m_busy = false;
        m_submitting = false;
        refresh();
        switch (result.next()) {
        case PaymentResult::Next::paid:
            paidAtOnce();
            break;
        case PaymentResult::Next::qrCode:
            snackbar(texts.loadingQrPayment());
            PaymentWaitDialog::open(*this, result.data);
            break;
        case PaymentResult::Next::address:
            openPaymentAddress(result.data);
            break;
        }
    } catch (...) {
        if (!self) {
            co_return;
        }
        // Both flags are dropped on failure as well, so the user can press Pay again.
        m_busy = false;
        m_submitting = false;
        refresh();
        snackbar(texts.paymentFailed() + QStringLiteral(": ") +
            FailureText::shown(std::current_exception(), FailureText::Heading::screen));
    }
}

void PaymentPage::openPaymentAddress(const QString& answer)
{
    const AppLocalizations& texts = appLocalizations();
    // Only a web link goes to the browser: anything else could start a program or open a file.
    const std::optional<QUrl> address = OrdersRules::paymentAddress(answer);
    if (!address) {
        snackbar(texts.paymentFailed() + QStringLiteral(": ") + answer);
        return;
    }
    snackbar(texts.redirectingToPayment());
    // When the link cannot be opened the message carries the address itself, and no wait dialog
    // follows, as there is no payment under way to wait for.
    if (!m_context.services.openLink(*address)) {
        snackbar(texts.openPaymentPageFailed() + QLatin1Char(' ') + answer);
        return;
    }
    PaymentWaitDialog::open(*this, std::nullopt);
}

// Reports the payment before the first pause, so the report is made even if the user closes the
// page meanwhile. If the page is gone after that pause, the return and the second message are left
// out.
QCoro::Task<> PaymentPage::paidAtOnce()
{
    QPointer<PaymentPage> self(this);
    snackbar(appLocalizations().paymentSuccess());
    m_context.actions.paymentSucceeded();
    co_await QCoro::sleepFor(m_context.timings.returnAfterPaid);
    if (!self) {
        co_return;
    }
    // Whatever is needed after the return is taken from the page now, because returning to the
    // first route may destroy it. From that call on no member is used.
    OrdersActions& actions = m_context.actions;
    ScreenServices& services = m_context.services;
    const std::chrono::milliseconds pause = m_context.timings.messageAfterReturn;
    QPointer<QWidget> host(window());
    actions.returnToFirstRoute(this);
    co_await QCoro::sleepFor(pause);
    // The window itself may have been closed during the pause.
    if (host) {
        // Over the home page the payment returned to.
        services.snack(host, appLocalizations().buySuccess());
    }
}

// The same report and return as paidAtOnce(), without its messages and pauses.
void PaymentPage::paid()
{
    m_context.actions.paymentSucceeded();
    m_context.actions.returnToFirstRoute(this);
}

// Gives the order's status, or -1 when a payment is being sent, the page has gone or the request
// failed. The failure's message is shown here, so the caller only sees the value.
QCoro::Task<qint64> PaymentPage::checkOrderStatus()
{
    if (m_submitting) {
        co_return -1;
    }
    QPointer<PaymentPage> self(this);
    m_busy = true;
    refresh();
    OrdersPanel& panel = m_context.panel;
    const QString tradeNo = m_inputs.tradeNo;
    try {
        auto checking = panel.checkOrderStatus(tradeNo);
        const qint64 status = co_await std::move(checking);
        if (!self) {
            co_return -1;
        }
        m_busy = false;
        refresh();
        co_return status;
    } catch (...) {
        if (!self) {
            co_return -1;
        }
        m_busy = false;
        refresh();
        snackbar(DisplayFormat::captioned(appLocalizations().checkOrderStatusFailed(),
            FailureText::shown(std::current_exception(), FailureText::Heading::screen)));
        co_return -1;
    }
}

// Asks first, then dismisses the wait dialog, cancels the order and closes the page. Answering no
// changes nothing, and the wait dialog stays.
QCoro::Task<> PaymentPage::thinkAgain(PaymentWaitDialog* dialog)
{
    QPointer<PaymentPage> self(this);
    // The dialog may be closed and deleted while the question is open, so it has a guard of its
    // own apart from the page's.
    QPointer<PaymentWaitDialog> asker(dialog);
    const AppLocalizations& texts = appLocalizations();
    // The user may have paid already: giving the order up then would lose the payment, so ask.
    ScreenServices& services = m_context.services;
    auto asking = services.confirm(this, texts.thinkAgain(), texts.thinkAgainConfirm(), texts.confirm());
    const bool yes = co_await std::move(asking);
    if (!self || !yes) {
        co_return;
    }
    if (asker) {
        asker->dismiss();
    }
    m_busy = true;
    refresh();
    OrdersPanel& panel = m_context.panel;
    const QString tradeNo = m_inputs.tradeNo;
    try {
        auto cancelling = panel.cancelOrder(tradeNo);
        const bool cancelled = co_await std::move(cancelling);
        if (!self) {
            co_return;
        }
        m_busy = false;
        refresh();
        // The panel answered but did not cancel: the page stays open with its own message. A
        // request that throws is told apart by another text below.
        if (!cancelled) {
            snackbar(texts.orderCancelFailed());
            co_return;
        }
        snackbar(texts.orderCanceled());
        // Not awaited: the new status can appear in the rows while the pause below lets the user
        // read the message.
        fetchOrderDetail();
        co_await QCoro::sleepFor(m_context.timings.closeAfterCancel);
        if (!self) {
            co_return;
        }
        // The page may stand outside a route, and then there is nothing to close. The result is
        // false because the order was given up, not paid.
        if (Route* route = Route::of(this)) {
            route->close(QVariant(false));
        }
    } catch (...) {
        if (!self) {
            co_return;
        }
        m_busy = false;
        refresh();
        snackbar(texts.cancelOrderFailed() + QStringLiteral(": ") +
            FailureText::shown(std::current_exception(), FailureText::Heading::screen));
    }
}

void PaymentPage::snackbar(const QString& text, int ms, bool error)
{
    m_context.services.showSnackbar(this, {text, std::chrono::milliseconds(ms), error, {}, {}});
}

// Called from the constructor as well, so it may use only widgets made there. The method cards are
// left out, as each sets its own fonts and colours.
void PaymentPage::applyTheme()
{
    const Theme& t = theme();
    const ColorScheme& s = t.colorScheme();
    for (QLabel* title : {m_infoTitle, m_methodsTitle}) {
        title->setFont(t.font(t.textTheme().titleMedium.toBold()));
        ColorExtension::setTextColour(title, s.onSurface);
    }
    for (QLabel* line : std::as_const(m_instructions)) {
        // The first instruction line serves as the heading of the other three.
        line->setFont(
            t.font(line == m_instructions.first() ? t.textTheme().labelLarge.toBold() : t.textTheme().bodySmall));
        ColorExtension::setTextColour(line, s.onSurfaceVariant);
    }
    m_pay->setFont(t.font(t.textTheme().labelLarge.toBold()));
    m_pay->setProperty("cornerRadius", t.tokens().radius.small);
    // Setting a dynamic property does not repaint a widget by itself.
    m_pay->update();
}

}  // namespace veskar
