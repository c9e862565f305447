#include "pages/account/AccountPage.h"

#include "l10n/AppLocalizations.h"
#include "model/DisplayFormat.h"
#include "model/FailureText.h"
#include "pages/account/AccountActions.h"
#include "pages/account/AccountContext.h"
#include "pages/account/AccountLook.h"
#include "pages/account/AccountPanel.h"
#include "pages/account/ChangePasswordPage.h"
#include "pages/account/GiftCardBox.h"
#include "pages/account/InviteCodePage.h"
#include "pages/account/LoadStateView.h"
#include "pages/account/TrafficDetailPage.h"
#include "pages/account/TransferDialog.h"
#include "pages/account/WithdrawDialog.h"
#include "pages/dashboard/UsageBar.h"
#include "pages/tools/ToolsEntry.h"
#include "panel/SubscribeInfoNotifier.h"
#include "panel/UserInfoNotifier.h"
#include "platform/Clock.h"
#include "state/StateSelectors.h"
#include "widgets/CommonScaffold.h"
#include "widgets/DialogHelper.h"
#include "widgets/IconButton.h"
#include "widgets/IconView.h"
#include "widgets/ListItem.h"
#include "widgets/Navigator.h"
#include "widgets/PlainLabel.h"
#include "widgets/PullToRefresh.h"
#include "widgets/ScreenServices.h"
#include "widgets/ScrollColumn.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar {

Q_LOGGING_CATEGORY(lcAccount, "veskar.pages.account")

namespace {

// A second tap on the renewal line within this time starts nothing.
constexpr qint64 kAccountRenewIntervalMs = 2000;

PlainLabel* namedLabel(const QString& name)
{
    auto* text = new PlainLabel;
    text->setObjectName(name);
    return text;
}

struct EntryLook {
    const char* icon;
    const char* name;
};

EntryLook lookOf(AccountEntry entry)
{
    switch (entry) {
    case AccountEntry::orders:
        return {"cart", "ordersEntry"};
    case AccountEntry::trafficDetail:
        return {"line-chart", "trafficDetailEntry"};
    case AccountEntry::tickets:
        return {"mail", "ticketsEntry"};
    case AccountEntry::customerService:
        return {"help", "customerServiceEntry"};
    case AccountEntry::officialWebsite:
        return {"globe", "officialWebsiteEntry"};
    case AccountEntry::joinGroup:
        return {"group", "joinGroupEntry"};
    case AccountEntry::inviteCodes:
        return {"person-add", "inviteCodesEntry"};
    case AccountEntry::giftCard:
    case AccountEntry::tools:
        break;
    }
    return {"gift", "giftCardEntry"};
}

std::pair<QString, QString> entryTexts(AccountEntry entry)
{
    const AppLocalizations& t = appLocalizations();
    switch (entry) {
    case AccountEntry::orders:
        return {t.orders(), {}};
    case AccountEntry::trafficDetail:
        return {t.trafficDetail(), {}};
    case AccountEntry::tickets:
        return {t.myTickets(), t.myTicketsDesc()};
    case AccountEntry::customerService:
        return {t.onlineCustomerService(), t.onlineCustomerServiceDesc()};
    case AccountEntry::officialWebsite:
        return {t.officialWebsite(), {}};
    case AccountEntry::joinGroup:
        return {t.joinGroup(), {}};
    case AccountEntry::inviteCodes:
        return {t.inviteCodeManagement(), {}};
    case AccountEntry::giftCard:
    case AccountEntry::tools:
        break;
    }
    return {};
}

// The entries that share a row with the one after them.
bool pairsWithNext(AccountEntry entry, AccountEntry next)
{
    return (entry == AccountEntry::orders && next == AccountEntry::trafficDetail) ||
        (entry == AccountEntry::officialWebsite && next == AccountEntry::joinGroup);
}

}  // namespace

AccountPage::AccountPage(const AccountContext& context, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context), m_renewGuard(kAccountRenewIntervalMs)
{
    setObjectName(QStringLiteral("accountPage"));
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->addWidget(AccountLook::card(makeUserCard()));
    auto* supportHost = new QWidget;
    m_supportSlot = new QVBoxLayout(supportHost);
    m_supportSlot->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(supportHost);
    m_column->addWidget(AccountLook::card(makeLogoutCard()));
    m_column->addStretch();
    auto* scroll = new ScrollColumn(content);
    scroll->setObjectName(QStringLiteral("accountContent"));
    new PullToRefresh(scroll, [this] {
        auto fetching = fetchData(true);
        Q_UNUSED(fetching);
    });
    m_view = new LoadStateView(scroll);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    connect(m_view, &LoadStateView::retryClicked, this, [this] { fetchData(true); });
    m_user = m_context.userInfo.value();
    m_subscription = m_context.subscribeInfo.value();
    connect(&m_context.userInfo, &AccountSlice::changed, this, [this] {
        const bool had = m_user.has_value();
        m_user = m_context.userInfo.value();
        accountChanged(had, m_user.has_value());
    });
    connect(&m_context.subscribeInfo, &AccountSlice::changed, this, [this] {
        const bool had = m_subscription.has_value();
        m_subscription = m_context.subscribeInfo.value();
        accountChanged(had, m_subscription.has_value());
    });

    m_isCurrent = m_context.selectors.isCurrentPage.get(StateSelectors::PageQuery{PageLabel::profile, nullptr});
    connect(m_isCurrent.get(), &Watchable::changed, this, [this] {
        if (m_isCurrent->value()) {
            initPageState(this);
            // A configuration that could not be read is asked for again at each showing.
            if (!m_config) {
                loadConfig();
            }
        }
    });
    // Made when it is first shown, it is the current page already.
    if (m_isCurrent->value()) {
        initPageState(this);
    }
    retranslate();
    applyTheme();
    refresh();
    loadConfig();
    fetchData(false);
}

AccountPage::~AccountPage() = default;

QWidget* AccountPage::makeUserCard()
{
    const ThemeTokens::Spacing& spacing = theme().tokens().spacing;
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setSpacing(spacing.m);

    m_header = new QWidget;
    m_header->setObjectName(QStringLiteral("userCardHeader"));
    m_header->setCursor(Qt::PointingHandCursor);
    m_header->installEventFilter(this);
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    auto* identity = new QVBoxLayout;
    m_email = namedLabel(QStringLiteral("accountEmail"));
    identity->addWidget(m_email);
    auto* pills = new QHBoxLayout;
    m_planPill = namedLabel(QStringLiteral("planPill"));
    m_expiryPill = namedLabel(QStringLiteral("expiryPill"));
    pills->addWidget(m_planPill);
    pills->addWidget(m_expiryPill);
    pills->addStretch();
    identity->addLayout(pills);
    headerRow->addLayout(identity, 1);
    auto* buttons = new QVBoxLayout;
    m_changePassword = new IconButton(QStringLiteral("lock"));
    m_changePassword->setObjectName(QStringLiteral("changePasswordButton"));
    m_expand = new IconButton(QStringLiteral("expand-more"));
    m_expand->setObjectName(QStringLiteral("expandButton"));
    buttons->addWidget(m_changePassword);
    buttons->addWidget(m_expand);
    headerRow->addLayout(buttons);
    column->addWidget(m_header);

    auto* usedRow = new QHBoxLayout;
    m_usedLabel = namedLabel(QStringLiteral("usedLabel"));
    m_usedValue = namedLabel(QStringLiteral("usedTraffic"));
    m_usedValue->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    usedRow->addWidget(m_usedLabel);
    usedRow->addStretch();
    usedRow->addWidget(m_usedValue);
    column->addLayout(usedRow);
    m_bar = new UsageBar;
    column->addWidget(m_bar);

    m_details = new QWidget;
    m_details->setObjectName(QStringLiteral("userCardDetails"));
    auto* details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, spacing.s, 0, 0);
    auto* subscriptionRow = new QHBoxLayout;
    m_subscriptionLabel = namedLabel(QStringLiteral("subscriptionInfoLabel"));
    m_expiryLink = new QPushButton;
    m_expiryLink->setObjectName(QStringLiteral("renewLink"));
    m_expiryLink->setProperty("textButton", true);
    m_expiryLink->setCursor(Qt::PointingHandCursor);
    subscriptionRow->addWidget(m_subscriptionLabel);
    subscriptionRow->addStretch();
    subscriptionRow->addWidget(m_expiryLink);
    details->addLayout(subscriptionRow);
    auto* planRow = new QHBoxLayout;
    m_plansLabel = namedLabel(QStringLiteral("plansLabel"));
    m_planName = namedLabel(QStringLiteral("planName"));
    planRow->addWidget(m_plansLabel);
    planRow->addStretch();
    planRow->addWidget(m_planName);
    details->addLayout(planRow);
    m_accountLabel = namedLabel(QStringLiteral("accountInfoLabel"));
    details->addWidget(m_accountLabel);
    auto* tiles = new QHBoxLayout;
    auto* balanceTile = new QVBoxLayout;
    m_balanceLabel = namedLabel(QStringLiteral("balanceLabel"));
    m_balance = namedLabel(QStringLiteral("balance"));
    balanceTile->addWidget(m_balanceLabel);
    balanceTile->addWidget(m_balance);
    auto* commissionTile = new QVBoxLayout;
    m_commissionLabel = namedLabel(QStringLiteral("commissionLabel"));
    m_commission = namedLabel(QStringLiteral("commission"));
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
        if (Navigator* navigator = Navigator::rootOf(this)) {
            navigator->pushPage(new CommonScaffold(new ChangePasswordPage(m_context),
                [] { return appLocalizations().changePassword(); }));
        }
    });
    connect(m_expiryLink, &QPushButton::clicked, this, &AccountPage::renew);
    connect(m_transfer, &QPushButton::clicked, this, [this] { showTransferDialog(); });
    connect(m_withdraw, &QPushButton::clicked, this, [this] { showWithdrawDialog(); });
    return box;
}

QWidget* AccountPage::makeLogoutCard()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    auto* heading = new QHBoxLayout;
    auto* icon = new IconView(QStringLiteral("logout"));
    icon->setColor([](const Theme& t) { return t.colorScheme().error; });
    m_logoutHeading = namedLabel(QStringLiteral("accountManagementLabel"));
    heading->addWidget(m_logoutHeading);
    heading->addStretch();
    heading->addWidget(icon);
    column->addLayout(heading);
    m_logout = new QPushButton;
    m_logout->setObjectName(QStringLiteral("logoutButton"));
    column->addWidget(m_logout);
    connect(m_logout, &QPushButton::clicked, this, [this] { handleLogout(); });
    return box;
}

bool AccountPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_header && event->type() == QEvent::MouseButtonRelease) {
        m_expanded = !m_expanded;
        refresh();
        return true;
    }
    return Themed<QWidget>::eventFilter(watched, event);
}

void AccountPage::accountChanged(bool had, bool has)
{
    if (had || has) {
        m_error.reset();
    }
    refresh();
}

QCoro::Task<void> AccountPage::refreshAccount()
{
    return fetchData(true);
}

QCoro::Task<void> AccountPage::fetchData(bool force)
{
    QPointer<AccountPage> self(this);
    const bool forced = force;
    if (forced && !m_config) {
        loadConfig();
    }
    m_loading = true;
    m_error.reset();
    refresh();
    try {
        auto user = m_context.userInfo.fetchUserInfo(forced);
        co_await std::move(user);
        if (!self) {
            co_return;
        }
        auto subscription = m_context.subscribeInfo.fetchSubscribeInfo(forced);
        co_await std::move(subscription);
        if (!self) {
            co_return;
        }
        m_loading = false;
    } catch (...) {
        if (!self) {
            co_return;
        }
        m_error = appLocalizations().getMessageFailed() + QStringLiteral(": ") +
            FailureText::of(std::current_exception(), FailureText::unknownError());
        m_loading = false;
    }
    refresh();
}

QCoro::Task<void> AccountPage::loadConfig()
{
    if (m_configLoading) {
        co_return;
    }
    QPointer<AccountPage> self(this);
    m_configLoading = true;
    try {
        auto fetching = m_context.panel.remoteConfig();
        RemoteConfig config = co_await std::move(fetching);
        if (!self) {
            co_return;
        }
        m_configLoading = false;
        m_config = config;
        rebuildSupport();
    } catch (...) {
        // Without the configuration the support card shows only its fixed entries until the
        // next showing or refresh reads it again.
        if (self) {
            m_configLoading = false;
            qCWarning(lcAccount) << "no remote configuration for the support entries:"
                                 << FailureText::of(std::current_exception(), FailureText::unknownError());
        }
    }
}

void AccountPage::refresh()
{
    if (m_loading) {
        m_view->showLoading();
        // The support card goes while loading: a gift card half typed comes back empty.
        if (m_support) {
            // Later: the gift card inside may be what asked for this refetch.
            m_support->hide();
            m_support->deleteLater();
            m_support = nullptr;
        }
        return;
    }
    if (m_error) {
        m_view->showError(*m_error);
        return;
    }
    if (!m_user || !m_subscription) {
        m_view->showEmpty(appLocalizations().noMessage());
        return;
    }
    if (!m_support) {
        rebuildSupport();
    }
    m_view->showContent();
    const AppLocalizations& t = appLocalizations();
    const ColorScheme& scheme = theme().colorScheme();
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
    const QString planName = m_subscription->plan.name.isEmpty() ? t.noSubscription() : m_subscription->plan.name;
    m_planPill->setText(planName);
    m_planName->setText(planName);
    m_expiryPill->setText(expiryText);
    AccountLook::setTextColor(m_expiryPill, expiry.pillAlarming ? scheme.error : scheme.onSurfaceVariant);
    m_expiryLink->setText(expiryText);
    QFont linkFont = m_expiryLink->font();
    linkFont.setUnderline(expiry.detailAlarming);
    m_expiryLink->setFont(linkFont);
    m_expiryLink->setProperty("contentColor", expiry.detailAlarming ? scheme.error : scheme.onSurface);
    m_expiryLink->update();

    const AccountRules::TrafficView traffic = AccountRules::traffic(*m_subscription);
    m_usedValue->setText(traffic.used + QStringLiteral(" / ") + traffic.total);
    m_bar->setUsage(traffic.ratio, traffic.band);

    m_balance->setText(DisplayFormat::formatCnyFromCents(m_user->balance));
    m_commission->setText(DisplayFormat::formatCnyFromCents(m_user->commissionBalance));
    const bool commission = AccountRules::commissionActionsEnabled(m_user->commissionBalance);
    m_transfer->setEnabled(commission);
    m_withdraw->setEnabled(commission);
    m_details->setVisible(m_expanded);
    m_expand->setIconName(m_expanded ? QStringLiteral("arrow-up") : QStringLiteral("expand-more"));
}

void AccountPage::rebuildSupport()
{
    if (m_loading) {
        return;
    }
    delete m_support;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("supportCard"));
    auto* column = new QVBoxLayout(content);
    auto* heading = namedLabel(QStringLiteral("helpAndSupportLabel"));
    heading->setText(appLocalizations().helpAndSupport());
    m_supportHeading = heading;
    m_entryRows.clear();
    heading->setFont(theme().font(theme().textTheme().titleMedium));
    column->addWidget(heading);

    QSet<AccountEntry> built{AccountEntry::trafficDetail, AccountEntry::officialWebsite, AccountEntry::joinGroup,
        AccountEntry::inviteCodes, AccountEntry::giftCard, AccountEntry::tools};
    for (AccountEntry entry : {AccountEntry::orders, AccountEntry::tickets, AccountEntry::customerService}) {
        if (m_context.actions.has(entry)) {
            built.insert(entry);
        }
    }
    const QList<AccountEntry> entries = AccountRules::supportEntries(m_config, built);
    QHBoxLayout* pair = nullptr;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const AccountEntry entry = entries[i];
        if (entry == AccountEntry::giftCard) {
            auto* gift = new GiftCardBox(m_context);
            connect(gift, &GiftCardBox::redeemed, this, [this] {
                fetchData(true);
                m_context.actions.notifyPaymentSuccess();
            });
            column->addWidget(gift);
            continue;
        }
        if (entry == AccountEntry::tools) {
            column->addWidget(new ToolsEntry(m_context.tools));
            continue;
        }
        const EntryLook look = lookOf(entry);
        const auto [title, subtitle] = entryTexts(entry);
        auto* row = new ListItem(title);
        row->setObjectName(QString::fromLatin1(look.name));
        m_entryRows.append({entry, row});
        row->setLeading(new IconView(QString::fromLatin1(look.icon)));
        if (!subtitle.isEmpty()) {
            row->setSubtitle(subtitle);
        }
        row->setTappable(true);
        connect(row, &ListItem::tapped, this, [this, entry] { openEntry(entry); });
        const bool startsPair = i + 1 < entries.size() && pairsWithNext(entry, entries[i + 1]);
        if (startsPair) {
            pair = new QHBoxLayout;
            pair->addWidget(row, 1);
            continue;
        }
        if (pair) {
            pair->addWidget(row, 1);
            column->addLayout(pair);
            pair = nullptr;
            continue;
        }
        column->addWidget(row);
    }
    // The card is what goes and comes back: the content lives inside it.
    m_support = AccountLook::card(content);
    m_supportSlot->addWidget(m_support);
}

void AccountPage::openEntry(AccountEntry entry)
{
    Navigator* navigator = Navigator::rootOf(this);
    switch (entry) {
    case AccountEntry::trafficDetail:
        if (navigator) {
            navigator->pushPage(new CommonScaffold(new TrafficDetailPage(m_context),
                [] { return appLocalizations().trafficDetail(); }));
        }
        return;
    case AccountEntry::inviteCodes:
        if (navigator) {
            auto* invites = new InviteCodePage(m_context);
            auto* scaffold = new CommonScaffold(invites, [] { return appLocalizations().inviteCodeManagement(); });
            scaffold->setActions({invites->refreshButton()});
            navigator->pushPage(scaffold);
        }
        return;
    case AccountEntry::officialWebsite:
    case AccountEntry::joinGroup:
        openLink(entry);
        return;
    default:
        m_context.actions.open(entry, this);
        return;
    }
}

void AccountPage::openLink(AccountEntry entry)
{
    const AppLocalizations& t = appLocalizations();
    const RemoteConfig config = m_config.value_or(RemoteConfig{});
    const bool website = entry == AccountEntry::officialWebsite;
    const QString address = website ? config.hostSource : config.customer;
    if (address.isEmpty()) {
        snack(website ? t.unableToGetOfficialWebsiteUrl() : t.unableToGetGroupUrl());
        return;
    }
    if (!m_context.services.openLink(QUrl(address))) {
        qCWarning(lcAccount) << "a link of the remote configuration was not opened:" << QUrl(address).scheme();
        snack(t.unableToOpenLink());
    }
}

void AccountPage::renew()
{
    switch (AccountRules::renewal(m_subscription, m_context.services.clock().now())) {
    case AccountRules::Renewal::plans:
        m_context.actions.openPlans();
        return;
    case AccountRules::Renewal::planDetail:
        if (m_renewGuard.pass(m_context.services.clock().nowMs())) {
            m_context.actions.openPlanDetail(this, m_subscription->planIdOrZero());
        }
        return;
    case AccountRules::Renewal::none:
        return;
    }
}

QCoro::Task<void> AccountPage::showTransferDialog()
{
    QPointer<AccountPage> self(this);
    const qint64 balance = m_user ? m_user->commissionBalance : 0;
    auto asking = CommissionDialog::ask(this, new TransferDialog(m_context.panel, m_context.services, balance));
    const bool done = co_await std::move(asking);
    if (!self || !done) {
        co_return;
    }
    snack(appLocalizations().transferSuccess());
    auto fetching = fetchData(true);
    co_await std::move(fetching);
}

QCoro::Task<void> AccountPage::showWithdrawDialog()
{
    QPointer<AccountPage> self(this);
    const AppLocalizations& t = appLocalizations();
    QStringList methods;
    // The progress dialog stays until the configuration is read; a tap outside does not close it.
    const DialogCloser closeProgress = DialogHelper::showProgressDialog(this, t.getWithdraw());
    try {
        auto fetching = m_context.panel.withdrawMethods();
        methods = co_await std::move(fetching);
    } catch (...) {
        closeProgress();
        if (self) {
            snack(t.getWithdrawConfigFailed() + QStringLiteral(": ") +
                FailureText::of(std::current_exception(), FailureText::unknownError()));
        }
        co_return;
    }
    closeProgress();
    if (!self) {
        co_return;
    }
    if (methods.isEmpty()) {
        snack(t.disableWithdraw());
        co_return;
    }
    const qint64 balance = m_user ? m_user->commissionBalance : 0;
    auto asking =
        CommissionDialog::ask(this, new WithdrawDialog(m_context.panel, m_context.services, balance, methods));
    const bool done = co_await std::move(asking);
    if (!self || !done) {
        co_return;
    }
    snack(appLocalizations().withdrawSubmit());
    auto refetching = fetchData(true);
    co_await std::move(refetching);
}

QCoro::Task<void> AccountPage::handleLogout()
{
    QPointer<AccountPage> self(this);
    const AppLocalizations& t = appLocalizations();
    const QString title = t.logout();
    const QString question = t.logoutConfirm();
    auto asking =
        m_context.services.confirm(this, title, question, t.confirmLogout(), ScreenServices::ConfirmLook::warning);
    const bool yes = co_await std::move(asking);
    if (!self || !yes) {
        co_return;
    }
    auto leaving = m_context.actions.logout();
    co_await std::move(leaving);
}

void AccountPage::snack(const QString& text)
{
    AccountLook::showMessage(m_context.services, this, text);
}

void AccountPage::applyTheme()
{
    const ThemeTokens::Spacing& spacing = theme().tokens().spacing;
    m_column->setContentsMargins(spacing.l, spacing.s, spacing.l, spacing.l);
    m_column->setSpacing(spacing.l);
    m_email->setFont(theme().font(theme().textTheme().titleMedium));
    const ColorScheme& scheme = theme().colorScheme();
    for (QWidget* value : {m_email, m_usedValue, m_planName, m_balance, m_commission, m_planPill}) {
        AccountLook::setTextColor(value, scheme.onSurface);
    }
    for (QWidget* name : {m_usedLabel, m_subscriptionLabel, m_plansLabel, m_accountLabel, m_balanceLabel,
             m_commissionLabel, m_logoutHeading}) {
        AccountLook::setTextColor(name, scheme.onSurfaceVariant);
    }
    m_logout->setProperty("containerColor", theme().colorScheme().error);
    m_logout->setProperty("contentColor", theme().colorScheme().onError);
    if (!m_loading) {
        refresh();
    }
}

void AccountPage::retranslate()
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
    m_logoutHeading->setText(t.accountManagement());
    m_logout->setText(t.logout());
    if (!m_loading) {
        // Retitled in place: a rebuilt card would drop a half-typed gift card and the rows
        // someone may still hold.
        if (m_supportHeading) {
            m_supportHeading->setText(t.helpAndSupport());
        }
        for (const auto& [entry, row] : std::as_const(m_entryRows)) {
            if (row) {
                const auto [title, subtitle] = entryTexts(entry);
                row->setTitle(title);
                if (!subtitle.isEmpty()) {
                    row->setSubtitle(subtitle);
                }
            }
        }
        refresh();
    }
}

}  // namespace veskar
