#include "pages/home/HomePage.h"

#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "l10n/AppLocalizations.h"
#include "model/FailureText.h"
#include "pages/home/CommonNavigationBar.h"
#include "pages/home/HomeAccount.h"
#include "pages/home/HomePageView.h"
#include "pages/home/Navigation.h"
#include "panel/PaymentSuccessNotifier.h"
#include "widgets/BackScope.h"
#include "widgets/CommonScaffold.h"
#include "widgets/ScreenServices.h"
#include "widgets/Snackbar.h"

#include <QDebug>
#include <QTimer>
#include <QVBoxLayout>

namespace veskar {

HomePage::HomePage(HomeContext context, QWidget* parent) : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("homePage"));
    m_view = new HomePageView;
    m_scaffold = new CommonScaffold(m_view);
    m_scaffold->setObjectName(QStringLiteral("homeScaffold"));
    m_scaffold->setImplyLeading(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new BackScope(m_scaffold));
    m_snack = new Snackbar(this);

    StateSelectors& selectors = m_context.selectors;
    connect(&selectors.homeState, &Watchable::changed, this, &HomePage::rebuild);
    connect(&m_context.providers.appSetting, &Watchable::changed, this, &HomePage::rebuild);
    if (m_context.payments) {
        connect(m_context.payments, &PaymentSuccessNotifier::changed, this, [this] { handlePaymentSuccess(); });
    }
    rebuild();
    // The entry runs once the first frame of the page is out.
    QTimer::singleShot(0, this, [this] { importConfig(); });
}

HomePage::~HomePage() = default;

void HomePage::rebuild()
{
    const HomeState& state = m_context.selectors.homeState.value();
    const bool showLabel = m_context.providers.appSetting.value().showLabel;
    const int index = Navigation::selectedIndex(state.navigationItems, state.pageLabel);
    const bool bottom = state.viewMode == ViewMode::mobile;
    if (!m_barIsBottom || *m_barIsBottom != bottom) {
        // The scaffold deletes the bar it lets go of, so a change of place makes a new one.
        m_scaffold->setBottomNavigationBar(nullptr);
        m_scaffold->setSideNavigationBar(nullptr);
        StateProviders& providers = m_context.providers;
        m_bar = new CommonNavigationBar(m_context.services.clock(),
            [&providers](QPointF offset) { providers.safeMessageOffset.set(offset); });
        connect(m_bar, &CommonNavigationBar::destinationSelected, this, [this](int i) { toPage(i); });
        connect(m_bar, &CommonNavigationBar::labelToggleRequested, this, [&providers] {
            providers.appSetting.update([](AppSettingProps setting) {
                setting.showLabel = !setting.showLabel;
                return std::optional(setting);
            });
        });
        if (bottom)
            m_scaffold->setBottomNavigationBar(m_bar);
        else
            m_scaffold->setSideNavigationBar(m_bar);
        m_barIsBottom = bottom;
    }
    m_bar->setState(state.viewMode, state.navigationItems, index, showLabel);
    m_scaffold->setTitle(state.navigationItems.isEmpty() ? QString() : Navigation::labelText(state.pageLabel));
    updatePageController(state.navigationItems);
    m_snack->setBottomInset(bottom ? m_bar->height() : 0);
}

void HomePage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

void HomePage::updatePageController(const QList<NavigationItem>& items)
{
    const PageLabel current = m_context.providers.currentPageLabel.value();
    const int index = Navigation::selectedIndex(items, current);
    if (items == m_items) {
        // Only the current page changed: whoever changed it moves the view, or the view follows.
        m_seenIndex = index;
        followCurrentLabel();
        return;
    }
    m_items = items;
    // The page in view stays the one with the current label, whatever its new index.
    m_view->setItems(items, index);
    const bool first = !m_seenIndex.has_value();
    if (!first && *m_seenIndex == index)
        return;
    m_seenIndex = index;
    if (first)
        return;
    // After this frame, so the list the index belongs to is the published one. A label that is
    // no longer listed gives the first page, which becomes the current one.
    QPointer<HomePage> self(this);
    QTimer::singleShot(0, this, [self, index] {
        if (self)
            self->toPage(index, true);
    });
}

void HomePage::followCurrentLabel()
{
    // The current page may be changed without moving the view (a page switch without this page
    // as its controller); once the switch that changed it has had its turn, the view follows.
    if (m_followQueued)
        return;
    m_followQueued = true;
    QPointer<HomePage> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->m_followQueued = false;
        const int index = Navigation::selectedIndex(self->m_items, self->m_context.providers.currentPageLabel.value());
        if (!self->m_view->isAnimating() && self->m_view->currentIndex() != index && !self->m_items.isEmpty())
            self->m_view->jumpToPage(index);
    });
}

void HomePage::toPage(int index, bool animate)
{
    if (m_context.toPage) {
        m_context.toPage(index, animate);
        return;
    }
    const QList<NavigationItem>& items = m_context.selectors.currentNavigationsState.value().value;
    if (index < 0 || index >= items.size())
        return;
    StateProviders& providers = m_context.providers;
    providers.currentPageLabel.set(items[index].label);
    const bool slide = animate || (providers.appSetting.value().isAnimateToPage && providers.isMobileView());
    if (slide)
        m_view->animateToPage(index, m_context.pageAnimation);
    else
        m_view->jumpToPage(index);
}

void HomePage::showError(const QString& text)
{
    m_snack->setBottomInset(m_barIsBottom.value_or(false) && m_bar ? m_bar->height() : 0);
    m_snack->showMessage({text, std::chrono::seconds(4), true, {}, {}});
}

void HomePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_snack->setBottomInset(m_barIsBottom.value_or(false) && m_bar ? m_bar->height() : 0);
}

QCoro::Task<void> HomePage::importConfig()
{
    QPointer<HomePage> self(this);
    HomeAccount& account = m_context.account;
    try {
        const AuthEntryReason reason = account.entryReason();
        const bool resumed = reason == AuthEntryReason::resume;
        const bool interactive = reason == AuthEntryReason::interactive;
        const SubscriptionBootstrapStatus status = co_await account.bootstrapSubscription(resumed, interactive);
        // A resumed sign-in reports nothing here; the subscription card shows the state.
        if (self && interactive) {
            const std::optional<QString> message = account.subscriptionErrorMessage();
            if (status != SubscriptionBootstrapStatus::success && message && !message->isEmpty())
                self->showError(*message);
        }
    } catch (...) {
        const QString text = FailureText::of(std::current_exception(), FailureText::unknownError());
        qWarning().noquote() << QStringLiteral("[Home][_importConfig] error: ") + text;
        if (self) {
            self->showError(appLocalizations().importConfigFailedWithError(FailureText::withoutExceptionPrefix(text)));
        }
    }
    if (self)
        emit self->entryFinished();
}

QCoro::Task<void> HomePage::handlePaymentSuccess()
{
    QPointer<HomePage> self(this);
    HomeAccount& account = m_context.account;
    // The user's data refreshes beside the synchronisation; neither waits for the other.
    refreshUserInfoAfterPayment();
    try {
        co_await account.retrySubscription();
    } catch (...) {
        // The synchronisation reports its failures through its own state.
    }
    if (self)
        emit self->paymentRefreshFinished();
}

QCoro::Task<void> HomePage::refreshUserInfoAfterPayment()
{
    HomeAccount& account = m_context.account;
    try {
        co_await account.refreshUserInfo();
    } catch (...) {
        qWarning().noquote() << QStringLiteral("[Home][payment] refresh user info failed: ") +
                FailureText::of(std::current_exception(), FailureText::unknownError());
    }
}

}  // namespace veskar
