#include "pages/support/CustomerServicePage.h"

#include "l10n/AppLocalizations.h"
#include "model/FailureText.h"
#include "pages/support/ChatComponent.h"
#include "pages/support/ChatPages.h"
#include "pages/support/CustomerServiceContext.h"
#include "pages/support/CustomerServiceUserContext.h"
#include "pages/support/SupportFrame.h"
#include "pages/support/SupportLook.h"
#include "widgets/CommonScaffold.h"
#include "widgets/PlainLabel.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/Theme.h"

#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>

namespace veskar {

namespace {

enum Body { loadingBody, errorBody, noneBody, chatBody };

}  // namespace

CustomerServicePage::CustomerServicePage(const CustomerServiceContext& context, std::optional<UserInfo> user,
    std::optional<SubscribeInfo> subscribe, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context), m_user(std::move(user)), m_subscribe(std::move(subscribe)),
      m_stack(new QStackedLayout(this)), m_errorLine(new PlainLabel), m_retry(new QPushButton), m_none(new PlainLabel)
{
    setObjectName(QStringLiteral("customerServicePage"));
    m_stack->addWidget(SupportLook::centred({new ProgressSpinner}));
    m_errorLine->setObjectName(QStringLiteral("customerServiceError"));
    m_errorLine->setWordWrap(true);
    m_errorLine->setAlignment(Qt::AlignCenter);
    QPalette p = m_errorLine->palette();
    p.setColor(QPalette::WindowText, theme().colorScheme().error);
    m_errorLine->setPalette(p);
    m_retry->setObjectName(QStringLiteral("customerServiceRetry"));
    connect(m_retry, &QPushButton::clicked, this, [this] {
        m_context.source.discardRemoteConfig();
        load();
    });
    m_stack->addWidget(SupportLook::centred({m_errorLine, m_retry}));
    m_none->setObjectName(QStringLiteral("customerServiceNone"));
    m_stack->addWidget(SupportLook::centred({m_none}));
    m_stack->addWidget(new QWidget);
    retranslate();
    load();
}

void CustomerServicePage::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    m_retry->setText(texts.retry());
    m_none->setText(texts.noFoundSubscription());
    if (m_failure) {
        m_errorLine->setText(texts.lodingFailed() + QStringLiteral(": ") + *m_failure);
    }
}

CustomerServicePage::~CustomerServicePage() = default;

QCoro::Task<void> CustomerServicePage::open(QWidget* context, const CustomerServiceContext& support,
    std::optional<UserInfo> user, std::optional<SubscribeInfo> subscribe)
{
    auto pushing = SupportFrame::push(context, framed(support, std::move(user), std::move(subscribe)));
    co_await std::move(pushing);
}

QWidget* CustomerServicePage::framed(const CustomerServiceContext& support, std::optional<UserInfo> user,
    std::optional<SubscribeInfo> subscribe)
{
    auto* page = new CustomerServicePage(support, std::move(user), std::move(subscribe));
    return SupportFrame::wrap(page, [] { return appLocalizations().onlineCustomerService(); }, {});
}

QString CustomerServicePage::bodyName() const
{
    static const QStringList names{QStringLiteral("loading"), QStringLiteral("error"), QStringLiteral("none"),
        QStringLiteral("chat")};
    return names.value(m_stack->currentIndex());
}

QString CustomerServicePage::errorText() const
{
    return m_errorLine->text();
}

QCoro::Task<> CustomerServicePage::load()
{
    QPointer<CustomerServicePage> self(this);
    m_stack->setCurrentIndex(loadingBody);
    std::exception_ptr failure;
    std::optional<RemoteConfig> config;
    try {
        auto fetch = m_context.source.remoteConfig();
        config = co_await std::move(fetch);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (!config) {
        m_failure = FailureText::of(failure, FailureText::unknownError());
        retranslate();
        m_stack->setCurrentIndex(errorBody);
        co_return;
    }
    const std::optional<CustomerServiceEntry> entry = selectCustomerService(*config);
    if (!entry) {
        m_stack->setCurrentIndex(noneBody);
        co_return;
    }
    showChat(*entry);
}

void CustomerServicePage::showChat(const CustomerServiceEntry& entry)
{
    const auto user = CustomerServiceUserContext::from(m_subscribe, m_user, m_context.source.appVersion(),
        m_context.source.appBuild());
    const ChatSettings& settings = m_context.settings;
    const std::optional<QString> clientId = user.clientId(settings.clientIdSalt);
    ChatComponent::Page page;
    if (entry.vendor == CustomerServiceVendorType::crisp) {
        const QString email = user.hasEmail() ? user.userEmail->trimmed() : QString();
        const QString nickname = user.hasEmail() ? email : appLocalizations().user();
        page.chatPage = {ChatPages::buildCrispWebHtml(email, nickname, user.buildCommonMetadata(), clientId,
                             entry.serviceId, settings.crispScriptUrl, settings.loadFallback),
            QUrl(settings.crispOrigin)};
        page.cache = true;
        page.whiteBackground = true;
    } else {
        page.chatPage = {ChatPages::buildChatraWebHtml(entry.serviceId, clientId, user.buildCommonMetadata(),
                             settings.chatraScriptUrl, settings.loadFallback),
            QUrl(settings.chatraOrigin)};
        page.cache = false;
    }
    QWidget* old = m_stack->widget(chatBody);
    m_chat = new ChatComponent(m_context, std::move(page));
    m_stack->insertWidget(chatBody, m_chat);
    m_stack->removeWidget(old);
    old->deleteLater();
    m_stack->setCurrentIndex(chatBody);
}

}  // namespace veskar
