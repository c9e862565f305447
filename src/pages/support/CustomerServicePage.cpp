/*
 * Shows the customer-service chat once the remote configuration has named a service. load() runs
 * from the constructor and again on a retry: it fetches the configuration through the LoadedPage,
 * selects a service, builds that vendor's HTML from the user's facts and sets a ChatComponent as
 * the content. Until a service is found m_chat is null, which the view takes as empty. bodyName()
 * and errorText() read their state back from the LoadedPage.
 */
#include "pages/support/CustomerServicePage.h"

#include "l10n/AppLocalizations.h"
#include "model/FailureText.h"
#include "pages/support/ChatComponent.h"
#include "pages/support/ChatPages.h"
#include "pages/support/CustomerServiceContext.h"
#include "pages/support/CustomerServiceUserContext.h"
#include "widgets/LoadedPage.h"
#include "widgets/PageLayout.h"
#include "widgets/SubPage.h"
#include "widgets/Theme.h"

#include <QPointer>
#include <QPushButton>

namespace veskar {

CustomerServicePage::CustomerServicePage(const CustomerServiceContext& context, std::optional<UserInfo> user,
    std::optional<SubscribeInfo> subscribe, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context), m_user(std::move(user)), m_subscribe(std::move(subscribe)),
      m_view(new LoadedPage(QStringLiteral("customerService"), new QWidget))
{
    setObjectName(QStringLiteral("customerServicePage"));
    PageLayout::filling(this, m_view);
    // A retry must drop the kept configuration first, or the source would hand back the one it
    // already has.
    m_view->setFetch([this] {
        m_context.source.discardRemoteConfig();
        load();
    });
    m_view->setEmptyWhen([this] { return m_chat == nullptr; });
    m_view->setErrorText([](const QString& reason) -> QString {
        return appLocalizations().lodingFailed() + QStringLiteral(": ") + reason;
    });
    retranslate();
    load();
}

void CustomerServicePage::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    m_view->setEmptyText(texts.noFoundSubscription());
    refresh();
}

void CustomerServicePage::refresh()
{
    m_view->showLoad();
}

CustomerServicePage::~CustomerServicePage() = default;

QCoro::Task<void> CustomerServicePage::open(QWidget* context, const CustomerServiceContext& support,
    std::optional<UserInfo> user, std::optional<SubscribeInfo> subscribe)
{
    auto pushing = SubPage::push(context, framed(support, std::move(user), std::move(subscribe)));
    co_await std::move(pushing);
}

QWidget* CustomerServicePage::framed(const CustomerServiceContext& support, std::optional<UserInfo> user,
    std::optional<SubscribeInfo> subscribe)
{
    auto* page = new CustomerServicePage(support, std::move(user), std::move(subscribe));
    return SubPage::framed(page, [] { return appLocalizations().onlineCustomerService(); }, {});
}

QString CustomerServicePage::bodyName() const
{
    return m_view->phaseName(QStringLiteral("none"), QStringLiteral("chat"));
}

QString CustomerServicePage::errorText() const
{
    const std::optional<QString>& failure = m_view->load().error();
    // Put together at each call, so the prefix is in the current language; the form matches the
    // text given to setErrorText() in the constructor.
    return failure ? appLocalizations().lodingFailed() + QStringLiteral(": ") + *failure : QString();
}

QCoro::Task<> CustomerServicePage::load()
{
    // The page may be destroyed while the fetch is pending. The guarded pointer is then null, and
    // no member may be touched after the wait before it is checked.
    QPointer<CustomerServicePage> self(this);
    auto fetching = m_view->fetched(m_context.source.remoteConfig());
    std::optional<RemoteConfig> config = co_await std::move(fetching);
    if (!self || !config) {
        co_return;
    }
    // The chat is set before end(), so the empty check from the constructor already sees m_chat
    // when loading ends.
    if (const std::optional<CustomerServiceEntry> entry = selectCustomerService(*config)) {
        showChat(*entry);
    }
    m_view->end();
}

void CustomerServicePage::showChat(const CustomerServiceEntry& entry)
{
    const auto user = CustomerServiceUserContext::from(m_subscribe, m_user, m_context.source.appVersion(),
        m_context.source.appBuild());
    const ChatSettings& settings = m_context.settings;
    const std::optional<QString> clientId = user.clientId(settings.clientIdSalt);
    ChatComponent::Page page;
    if (entry.vendor == CustomerServiceVendorType::crisp) {
        // With an e-mail, Crisp gets it as both address and nickname; without one the address is
        // empty and the nickname is the localized word for a user.
        const QString email = user.hasEmail() ? user.userEmail->trimmed() : QString();
        const QString nickname = user.hasEmail() ? email : appLocalizations().user();
        page.chatPage = {ChatPages::buildCrispWebHtml(email, nickname, user.buildCommonMetadata(), clientId,
                             entry.serviceId, settings.crispScriptUrl, settings.loadFallback),
            QUrl(settings.crispOrigin)};
        page.cache = true;
        page.whiteBackground = true;
    } else {
        // Chatra's page has no e-mail argument of its own; an existing e-mail reaches it inside
        // the metadata.
        page.chatPage = {ChatPages::buildChatraWebHtml(entry.serviceId, clientId, user.buildCommonMetadata(),
                             settings.chatraScriptUrl, settings.loadFallback),
            QUrl(settings.chatraOrigin)};
        page.cache = false;
    }
    m_chat = new ChatComponent(m_context, std::move(page));
    m_view->setContent(m_chat);
}

}  // namespace veskar
