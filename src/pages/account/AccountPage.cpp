#include "pages/account/AccountPage.h"

#include "control/StateSelectors.h"
#include "l10n/AppLocalizations.h"
#include "model/FailureText.h"
#include "pages/account/AccountActions.h"
#include "pages/account/AccountContext.h"
#include "pages/account/AccountLogoutCard.h"
#include "pages/account/AccountPanel.h"
#include "pages/account/AccountSupportCard.h"
#include "pages/account/AccountUserCard.h"
#include "panel/HttpTypes.h"
#include "panel/SubscribeInfoNotifier.h"
#include "panel/UserInfoNotifier.h"
#include "widgets/CommonCard.h"
#include "widgets/LoadedPage.h"
#include "widgets/ScrollColumn.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QVBoxLayout>

namespace veskar {

Q_LOGGING_CATEGORY(lcAccount, "veskar.pages.account")

namespace {

// The account and then its subscription, read again (past any fresh copy when forced); the
// subscription is not asked for once `owner` has gone.
QCoro::Task<bool> fetchAccount(UserInfoNotifier& user, SubscribeInfoNotifier& subscription, bool force,
    QPointer<QObject> owner)
{
    const bool forced = force;
    const QPointer<QObject> guard = owner;
    auto readingUser = user.fetchUserInfo(forced);
    co_await std::move(readingUser);
    if (!guard) {
        co_return false;
    }
    auto readingSubscription = subscription.fetchSubscribeInfo(forced);
    co_await std::move(readingSubscription);
    co_return true;
}

// The widgets of `root` (itself included) that Tab can reach, in the order it reaches them.
QList<QWidget*> tabChainOf(QWidget* root)
{
    QList<QWidget*> chain;
    QWidget* widget = root;
    do {
        if ((widget == root || root->isAncestorOf(widget)) && widget->focusPolicy() & Qt::TabFocus) {
            chain.append(widget);
        }
        widget = widget->nextInFocusChain();
    } while (widget != root);
    return chain;
}

// Moves the widgets of `moved` that Tab reaches right after the last such widget of `after`.
void tabAfter(QWidget* after, QWidget* moved)
{
    const QList<QWidget*> before = tabChainOf(after);
    if (before.isEmpty()) {
        return;
    }
    QWidget* previous = before.constLast();
    for (QWidget* widget : tabChainOf(moved)) {
        QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

}  // namespace

AccountPage::AccountPage(const AccountContext& context, QWidget* parent) : Themed<QWidget>(parent), m_context(context)
{
    setObjectName(QStringLiteral("accountPage"));
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_userCard = new AccountUserCard(m_context);
    connect(m_userCard, &AccountUserCard::commissionMoved, this, [this] { fetchData(true); });
    // Only the account's own card waits for the panel: the support entries, the tools and the
    // sign-out are there whatever the panel answers, so an unreachable panel leaves them usable.
    m_view = new LoadedPage(QStringLiteral("account"), m_userCard);
    m_view->setFetch([this] { fetchData(true); });
    m_view->setEmptyWhen([this] { return !m_user || !m_subscription; });
    m_view->setErrorText([](const QString& reason) -> QString {
        return appLocalizations().accountLoadFailed() + QStringLiteral(": ") + reason;
    });
    m_view->setKeepsContentWhileLoading(true);
    m_column->addWidget(new CommonCard(m_view));
    auto* supportHost = new QWidget;
    m_supportSlot = new QVBoxLayout(supportHost);
    m_supportSlot->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(supportHost);
    m_logoutCard = new CommonCard(new AccountLogoutCard(m_context));
    m_column->addWidget(m_logoutCard);
    m_column->addStretch();
    auto* scroll = new ScrollColumn(content);
    scroll->setObjectName(QStringLiteral("accountContent"));
    m_view->addPull(scroll);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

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

void AccountPage::accountChanged(bool had, bool has)
{
    if (had || has) {
        m_view->clearError();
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
    auto reading = fetchAccount(m_context.userInfo, m_context.subscribeInfo, forced, QPointer<QObject>(this));
    auto fetching = m_view->fetched(std::move(reading), LoadedPage::reasonUnderHeading);
    refresh();
    const std::optional<bool> read = co_await std::move(fetching);
    if (!self) {
        co_return;
    }
    if (read) {
        m_view->end();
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
    const bool loaded = m_view->showLoad();
    if (!m_support) {
        rebuildSupport();
    }
    if (loaded) {
        m_userCard->setAccount(m_user, m_subscription);
    }
}

void AccountPage::rebuildSupport()
{
    if (m_support) {
        // Later: the card's own entry may be what asked for the configuration again.
        m_support->hide();
        m_support->deleteLater();
    }
    auto* card = new AccountSupportCard(m_context, m_config);
    connect(card, &AccountSupportCard::giftCardRedeemed, this, [this] {
        fetchData(true);
        m_context.actions.notifyPaymentSuccess();
    });
    // The card is what goes and comes back: the content lives inside it.
    m_support = new CommonCard(card);
    m_supportSlot->addWidget(m_support);
    // A card made now would come last in the Tab order; Tab reads the page from top to bottom.
    tabAfter(m_support, m_logoutCard);
}

void AccountPage::applyTheme()
{
    const ThemeTokens::Spacing& spacing = theme().tokens().spacing;
    m_column->setContentsMargins(spacing.l, spacing.s, spacing.l, spacing.l);
    m_column->setSpacing(spacing.l);
}

void AccountPage::retranslate()
{
    m_view->setEmptyText(appLocalizations().noMessage());
}

}  // namespace veskar
