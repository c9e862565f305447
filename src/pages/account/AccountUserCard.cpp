/*
 * Shows the user's identity, plan, traffic use and money, and starts renewal, password change,
 * transfer and withdrawal. The constructor builds the widgets; setAccount stores the account, and
 * refresh writes everything that depends on it, on the clock or on the expanded state. Expanding,
 * a theme change and a language change all end in refresh too, so that method is the one place for
 * such values. The rules come from AccountRules. The two dialogs run as coroutines that may
 * outlive the card, so they check for it after each wait, and they report success through
 * commissionMoved.
 */
#include "pages/account/AccountUserCard.h"

#include "l10n/AppLocalizations.h"
#include "model/DisplayFormat.h"
#include "model/FailureText.h"
#include "pages/account/AccountActions.h"
#include "pages/account/AccountContext.h"
#include "pages/account/AccountPanel.h"
#include "pages/account/ChangePasswordPage.h"
#include "pages/account/CommissionDialog.h"
#include "pages/account/TransferDialog.h"
#include "pages/account/WithdrawDialog.h"
#include "pages/shared/UsageBar.h"
#include "panel/HttpTypes.h"
#include "platform/Clock.h"
#include "widgets/ColorExtension.h"
#include "widgets/DialogHelper.h"
#include "widgets/IconButton.h"
#include "widgets/PlainLabel.h"
#include "widgets/ScreenServices.h"
#include "widgets/SubPage.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar {

namespace {

// A second tap on the renewal line within this time starts nothing.
constexpr qint64 kAccountRenewIntervalMs = 2000;

}  // namespace

// The context is kept by reference and must outlive the card.
AccountUserCard::AccountUserCard(const AccountContext& context, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context), m_renewGuard(kAccountRenewIntervalMs)
{
    setObjectName(QStringLiteral("userCard"));
    const ThemeTokens::Spacing& spacing = theme().tokens().spacing;
    auto* column = new QVBoxLayout(this);
    column->setSpacing(spacing.m);

    m_header = new QWidget;
    m_header->setObjectName(QStringLiteral("userCardHeader"));
    m_header->setCursor(Qt::PointingHandCursor);
    // The header is a plain widget without a click signal, so its mouse releases are caught in
    // eventFilter.
    m_header->installEventFilter(this);
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    auto* identity = new QVBoxLayout;
    m_email = PlainLabel::named(QStringLiteral("accountEmail"));
    identity->addWidget(m_email);
    auto* pills = new QHBoxLayout;
    m_planPill = PlainLabel::named(QStringLiteral("planPill"));
    m_expiryPill = PlainLabel::named(QStringLiteral("expiryPill"));
    pills->addWidget(m_planPill);
    pills->addWidget(m_expiryPill);
    pills->addStretch();
    identity->addLayout(pills);
    headerRow->addLayout(identity, 1);
    auto* buttons = new QVBoxLayout;
    m_changePassword = new IconButton(QStringLiteral("lock"));
    m_changePassword->setObjectName(QStringLiteral("changePasswordButton"));
    // Given as a function, whereas the expand button's tip depends on the state and is set in
    // refresh.
    m_changePassword->setToolTipText([] { return appLocalizations().changePassword(); });
    m_expand = new IconButton(QStringLiteral("expand-more"));
    m_expand->setObjectName(QStringLiteral("expandButton"));
    buttons->addWidget(m_changePassword);
    buttons->addWidget(m_expand);
    headerRow->addLayout(buttons);
    column->addWidget(m_header);

    auto* usedRow = new QHBoxLayout;
    m_usedLabel = PlainLabel::named(QStringLiteral("usedLabel"));
    m_usedValue = PlainLabel::named(QStringLiteral("usedTraffic"));
    m_usedValue->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    usedRow->addWidget(m_usedLabel);
    usedRow->addStretch();
    usedRow->addWidget(m_usedValue);
    column->addLayout(usedRow);
    m_bar = new UsageBar;
    column->addWidget(m_bar);

    // Everything that folds away sits in this one widget, so refresh shows or hides it with a
    // single call.
    m_details = new QWidget;
    m_details->setObjectName(QStringLiteral("userCardDetails"));
    auto* details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, spacing.s, 0, 0);
    auto* subscriptionRow = new QHBoxLayout;
    m_subscriptionLabel = PlainLabel::named(QStringLiteral("subscriptionInfoLabel"));
    m_expiryLink = new QPushButton;
    m_expiryLink->setObjectName(QStringLiteral("renewLink"));
    m_expiryLink->setProperty("textButton", true);
    m_expiryLink->setCursor(Qt::PointingHandCursor);
    subscriptionRow->addWidget(m_subscriptionLabel);
    subscriptionRow->addStretch();
    subscriptionRow->addWidget(m_expiryLink);
    details->addLayout(subscriptionRow);
    auto* planRow = new QHBoxLayout;
    m_plansLabel = PlainLabel::named(QStringLiteral("plansLabel"));
    m_planName = PlainLabel::named(QStringLiteral("planName"));
    planRow->addWidget(m_plansLabel);
    planRow->addStretch();
    planRow->addWidget(m_planName);
    details->addLayout(planRow);
    m_accountLabel = PlainLabel::named(QStringLiteral("accountInfoLabel"));
    details->addWidget(m_accountLabel);
    auto* tiles = new QHBoxLayout;
    auto* balanceTile = new QVBoxLayout;
    m_balanceLabel = PlainLabel::named(QStringLiteral("balanceLabel"));
    m_balance = PlainLabel::named(QStringLiteral("balance"));
    balanceTile->addWidget(m_balanceLabel);
    balanceTile->addWidget(m_balance);
    auto* commissionTile = new QVBoxLayout;
    m_commissionLabel = PlainLabel::named(QStringLiteral("commissionLabel"));
    m_commission = PlainLabel::named(QStringLiteral("commission"));
    commissionTile->addWidget(m_commissionLabel);
    commissionTile->addWidget(m_commission);
    tiles->addLayout(balanceTile, 1);
    tiles->addLayout(commissionTile, 1);
    details->addLayout(tiles);
    auto* moneyButtons = new QHBoxLayout;
    m_transfer = new QPushButton;
    m_transfer->setObjectName(QStringLiteral("transferButton"));
    m_withdraw = new QPushButton;
    m_withdraw->setObjectName(QStringLiteral("withdrawButton"));
    m_withdraw->setProperty("outlined", true);
    moneyButtons->addWidget(m_transfer, 1);
    moneyButtons->addWidget(m_withdraw, 1);
    details->addLayout(moneyButtons);
    column->addWidget(m_details);

    connect(m_expand, &IconButton::clicked, this, [this] {
        m_expanded = !m_expanded;
        refresh();
    });
    connect(m_changePassword, &IconButton::clicked, this, [this] {
        auto opening = SubPage::push(this, ChangePasswordPage::framed(m_context));
        Q_UNUSED(opening);
    });
    connect(m_expiryLink, &QPushButton::clicked, this, &AccountUserCard::renew);
    // The coroutine's task is dropped: the dialog goes on by itself and nothing here waits for it.
    connect(m_transfer, &QPushButton::clicked, this, [this] { showTransferDialog(); });
    connect(m_withdraw, &QPushButton::clicked, this, [this] { showWithdrawDialog(); });
    // Both calls end in refresh, which returns at once because no account is set yet. They have to
    // come after all the widgets exist.
    retranslate();
    applyTheme();
}

AccountUserCard::~AccountUserCard() = default;

// If either part is missing, refresh keeps the texts already on the card, while renew and the
// dialogs use the new values straight away.
void AccountUserCard::setAccount(const std::optional<UserInfo>& user, const std::optional<SubscribeInfo>& subscription)
{
    m_user = user;
    m_subscription = subscription;
    refresh();
}

bool AccountUserCard::eventFilter(QObject* watched, QEvent* event)
{
    // A release anywhere on the header that its child widgets do not take toggles the details,
    // just as the expand button does. Returning true ends the event here; all other events take
    // the normal path.
    if (watched == m_header && event->type() == QEvent::MouseButtonRelease) {
        m_expanded = !m_expanded;
        refresh();
        return true;
    }
    return Themed<QWidget>::eventFilter(watched, event);
}

void AccountUserCard::refresh()
{
    // Both parts are needed below, where they are dereferenced without further checks.
    if (!m_user || !m_subscription) {
        return;
    }
    const AppLocalizations& t = appLocalizations();
    const ColorScheme& scheme = theme().colorScheme();
    // The time is read once per call, so all expiry texts and colours agree with each other. They
    // do not move on by themselves as time passes; the next refresh brings them up to date.
    const QDateTime now = m_context.services.clock().now();
    const AccountRules::ExpiryView expiry = AccountRules::expiry(m_subscription, now);
    QString expiryText;
    switch (expiry.kind) {
    case AccountRules::ExpiryKind::buyPlan:
        expiryText = t.PleasebuyPlan();
        break;
    case AccountRules::ExpiryKind::infinite:
        expiryText = t.noExpired();
        break;
    case AccountRules::ExpiryKind::expired:
        expiryText = t.expired() + QStringLiteral("!");
        break;
    case AccountRules::ExpiryKind::date:
        expiryText = expiry.date;
        break;
    }
    m_email->setText(m_user->email);
    // An empty plan name is replaced by the "no subscription" text, in the pill and in the details
    // alike.
    const QString planName = m_subscription->plan.name.isEmpty() ? t.noSubscription() : m_subscription->plan.name;
    m_planPill->setText(planName);
    m_planName->setText(planName);
    m_expiryPill->setText(expiryText);
    // The pill and the link show the same text but have separate alarms. A subscription without an
    // expiry has a calm pill and a red, underlined link.
    ColorExtension::setTextColour(m_expiryPill, expiry.pillAlarming ? scheme.error : scheme.onSurfaceVariant);
    m_expiryLink->setText(expiryText);
    QFont linkFont = m_expiryLink->font();
    linkFont.setUnderline(expiry.detailAlarming);
    m_expiryLink->setFont(linkFont);
    // Changing a dynamic property does not repaint a widget by itself, so update() follows.
    m_expiryLink->setProperty("contentColor", expiry.detailAlarming ? scheme.error : scheme.onSurface);
    m_expiryLink->update();

    const AccountRules::TrafficView traffic = AccountRules::traffic(*m_subscription);
    m_usedValue->setText(traffic.used + QStringLiteral(" / ") + traffic.total);
    m_bar->setUsage(traffic.ratio, traffic.band);

    m_balance->setText(DisplayFormat::formatCnyFromCents(m_user->balance));
    m_commission->setText(DisplayFormat::formatCnyFromCents(m_user->commissionBalance));
    // A commission of 0 disables both buttons, so neither dialog can be started from the card
    // without something to move.
    const bool commission = AccountRules::commissionActionsEnabled(m_user->commissionBalance);
    m_transfer->setEnabled(commission);
    m_withdraw->setEnabled(commission);
    m_details->setVisible(m_expanded);
    m_expand->setIconName(m_expanded ? QStringLiteral("arrow-up") : QStringLiteral("expand-more"));
    m_expand->setToolTip(m_expanded ? appLocalizations().hideDetails() : appLocalizations().showDetails());
}

// The rule is asked again with the current time instead of reusing what refresh drew, so a
// subscription that ran out while the card was open leads to its plan.
void AccountUserCard::renew()
{
    switch (AccountRules::renewal(m_subscription, m_context.services.clock().now())) {
    case AccountRules::Renewal::plans:
        m_context.actions.openPlans();
        return;
    case AccountRules::Renewal::planDetail:
        // Only this branch is guarded. Within 2000 ms of an accepted tap another one does nothing,
        // so the plan detail is not opened twice.
        if (m_renewGuard.pass(m_context.services.clock().nowMs())) {
            // The subscription can be dereferenced because renewal answers planDetail only for one
            // that is present and has a plan.
            m_context.actions.openPlanDetail(this, m_subscription->planIdOrZero());
        }
        return;
    case AccountRules::Renewal::none:
        return;
    }
}

QCoro::Task<void> AccountUserCard::showTransferDialog()
{
    // The card may be destroyed while the dialog is open. The pointer then turns null, and no
    // member may be touched after the wait until it has been checked.
    QPointer<AccountUserCard> self(this);
    // The balance is taken when the dialog opens; an account set later does not reach a dialog
    // that is already shown.
    const qint64 balance = m_user ? m_user->commissionBalance : 0;
    auto asking = CommissionDialog::ask(this, new TransferDialog(m_context.panel, m_context.services, balance));
    const bool done = co_await std::move(asking);
    // A dialog that ended without a transfer is left quietly, with neither a message nor a signal.
    if (!self || !done) {
        co_return;
    }
    snack(appLocalizations().transferSuccess());
    // The card does not change its own figures here; they stay as they are until setAccount brings
    // new ones.
    emit commissionMoved();
}

// Two waits follow each other: first for the payout methods behind a progress dialog, then for the
// withdrawal dialog itself. The card is checked after each of them.
QCoro::Task<void> AccountUserCard::showWithdrawDialog()
{
    QPointer<AccountUserCard> self(this);
    const AppLocalizations& t = appLocalizations();
    QStringList methods;
    // The progress dialog stays until the configuration is read; a tap outside does not close it.
    const DialogCloser closeProgress = DialogHelper::showProgressDialog(this, t.getWithdraw());
    try {
        auto fetching = m_context.panel.withdrawMethods();
        methods = co_await std::move(fetching);
    } catch (...) {
        // Closed before the card is checked, on this path as on the successful one, so the
        // progress dialog goes away even if the card is already gone. The message needs the card
        // and is shown only while it exists.
        closeProgress();
        if (self) {
            snack(t.getWithdrawConfigFailed() + QStringLiteral(": ") +
                FailureText::shown(std::current_exception(), FailureText::Heading::screen));
        }
        co_return;
    }
    closeProgress();
    if (!self) {
        co_return;
    }
    // An empty list is not a failure but the panel's way of saying that withdrawals are off, so it
    // gets its own message and no dialog.
    if (methods.isEmpty()) {
        snack(t.disableWithdraw());
        co_return;
    }
    // Read after the first wait, so an account that arrived while the methods were loading is the
    // one that counts.
    const qint64 balance = m_user ? m_user->commissionBalance : 0;
    auto asking =
        CommissionDialog::ask(this, new WithdrawDialog(m_context.panel, m_context.services, balance, methods));
    const bool done = co_await std::move(asking);
    if (!self || !done) {
        co_return;
    }
    snack(appLocalizations().withdrawSubmit());
    emit commissionMoved();
}

void AccountUserCard::snack(const QString& text)
{
    m_context.services.snack(this, text);
}

void AccountUserCard::applyTheme()
{
    m_email->setFont(theme().font(theme().textTheme().titleMedium));
    const ColorScheme& scheme = theme().colorScheme();
    // The expiry pill and the renewal link are left out because their colours depend on the
    // expiry; the refresh at the end sets them from the new scheme.
    for (QWidget* value : {m_email, m_usedValue, m_planName, m_balance, m_commission, m_planPill}) {
        ColorExtension::setTextColour(value, scheme.onSurface);
    }
    for (QWidget* name :
        {m_usedLabel, m_subscriptionLabel, m_plansLabel, m_accountLabel, m_balanceLabel, m_commissionLabel}) {
        ColorExtension::setTextColour(name, scheme.onSurfaceVariant);
    }
    refresh();
}

// Sets the fixed captions here and leaves the texts that mix language and account data, such as
// the expiry and the missing plan name, to refresh.
void AccountUserCard::retranslate()
{
    const AppLocalizations& t = appLocalizations();
    m_usedLabel->setText(t.alreadyTraffic());
    m_subscriptionLabel->setText(t.subscriptionInfo());
    m_plansLabel->setText(t.plans());
    m_accountLabel->setText(t.accountInfo());
    m_balanceLabel->setText(t.balance());
    m_commissionLabel->setText(t.commissionBalance());
    m_transfer->setText(t.transfer());
    m_withdraw->setText(t.withdraw());
    refresh();
}

}  // namespace veskar
