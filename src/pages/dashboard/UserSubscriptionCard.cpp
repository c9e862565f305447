/*
 * Draws one account from two records, the user and the subscription, which arrive through separate
 * notifiers and are copied into the card. A fetch chain asks for them, and its load state helps
 * decide whether the account or a loading, error or empty view is shown. New records, fetch state,
 * theme, language and the e-mail toggle all end in refresh(), which rewrites the view from the
 * copies and the current time. The widgets must be built before the first refresh(), and the boxes
 * painted behind them follow their geometry at each paint.
 */
#include "pages/dashboard/UserSubscriptionCard.h"

#include "l10n/AppLocalizations.h"
#include "model/DisplayFormat.h"
#include "pages/dashboard/DashboardActions.h"
#include "pages/dashboard/DashboardContext.h"
#include "pages/dashboard/SubscriptionFetchChain.h"
#include "pages/shared/UsageBar.h"
#include "panel/SubscribeInfoNotifier.h"
#include "panel/SubscriptionSummary.h"
#include "panel/UserInfoNotifier.h"
#include "platform/Clock.h"
#include "widgets/ColorExtension.h"
#include "widgets/IconButton.h"
#include "widgets/IconView.h"
#include "widgets/Icons.h"
#include "widgets/LoadStateView.h"
#include "widgets/PlainLabel.h"
#include "widgets/ScreenServices.h"
#include "widgets/TooltipText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar {

namespace {

// The height of the loading, error and empty views; the account's view is at least as tall, so
// the card keeps its height whichever view shows.
constexpr int stateViewHeight = 180;

}  // namespace

UserSubscriptionCard::UserSubscriptionCard(const DashboardContext& context, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context)
{
    setObjectName(QStringLiteral("userSubscriptionCard"));
    m_chain = new SubscriptionFetchChain(
        [&context](bool force) -> QCoro::Task<void> {
            // The task gets a name so that it sits in this coroutine's frame until it finishes.
            // The context is read before the first suspension and `force` is a copy, so nothing
            // reaches back into the lambda after the wait.
            auto fetch = context.userInfo.fetchUserInfo(force);
            co_await std::move(fetch);
        },
        [&context](bool force) -> QCoro::Task<void> {
            auto fetch = context.subscribeInfo.fetchSubscribeInfo(force);
            co_await std::move(fetch);
        },
        this);
    m_fullView = buildFull();
    m_fullView->setMinimumHeight(stateViewHeight);
    m_loadView = new LoadStateView(QStringLiteral("subscription"), m_fullView, LoadStateView::Bodies::onDemand);
    m_loadView->setEmptyLook(LoadStateView::EmptyLook::quiet, QStringLiteral("info"));
    connect(m_loadView, &LoadStateView::retryClicked, this, &UserSubscriptionCard::refreshData);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_loadView);

    // The records reach the card through the notifiers; a change also ends an error view.
    const auto follow = [this] {
        // Both records are read again whichever notifier fired, so the pair matches what the
        // notifiers hold now. One record is enough to end an error, though both are needed to show
        // the account.
        m_user = m_context.userInfo.value();
        m_subscription = m_context.subscribeInfo.value();
        if (m_user || m_subscription) {
            m_chain->clearError();
        }
        refresh();
    };
    connect(&context.userInfo, &AccountSlice::changed, this, follow);
    connect(&context.subscribeInfo, &AccountSlice::changed, this, follow);
    connect(m_chain, &SubscriptionFetchChain::stateChanged, this, &UserSubscriptionCard::refresh);
    m_user = context.userInfo.value();
    m_subscription = context.subscribeInfo.value();
    // Both calls end in refresh(), so the copied records, the full view and the load view have to
    // be in place first. Records the notifiers already hold are therefore used before this card
    // starts a fetch.
    retranslate();
    applyTheme();
    m_chain->fetchData(false);
}

UserSubscriptionCard::~UserSubscriptionCard()
{
    // Stops the chain while the card's records still exist; they are gone once the base
    // destructors run, and refresh() must not be reached then.
    m_chain->stop();
}

void UserSubscriptionCard::refreshData()
{
    m_chain->fetchData(true);
}

QWidget* UserSubscriptionCard::buildFull()
{
    auto* full = new QWidget;
    auto* column = new QVBoxLayout(full);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    auto* person = new IconView(QStringLiteral("person"));
    person->setFixedSize(36, 36);
    header->addWidget(person);
    auto* identity = new QVBoxLayout;
    identity->setSpacing(2);
    auto* emailRow = new QHBoxLayout;
    m_email = new TooltipText(QString(), [](const Theme& t) { return t.textTheme().titleMedium.toBold(); });
    m_email->setObjectName(QStringLiteral("emailText"));
    m_email->setMinimumWidth(40);
    emailRow->addWidget(m_email, 1);
    m_eye = new IconButton(QStringLiteral("visibility"));
    m_eye->setObjectName(QStringLiteral("emailEyeButton"));
    connect(m_eye, &IconButton::clicked, this, [this] {
        m_showFullEmail = !m_showFullEmail;
        refresh();
    });
    emailRow->addWidget(m_eye);
    m_reload = new IconButton(QStringLiteral("reload"));
    m_reload->setObjectName(QStringLiteral("cardRefreshButton"));
    m_reload->setToolTip(appLocalizations().refresh());
    connect(m_reload, &IconButton::clicked, this, &UserSubscriptionCard::refreshData);
    emailRow->addWidget(m_reload);
    identity->addLayout(emailRow);
    m_plan = PlainLabel::named(QStringLiteral("planBadge"));
    // The badge's padding, and the indent a label with a frame gives its text.
    m_plan->setContentsMargins(11, 2, 11, 2);
    identity->addWidget(m_plan, 0, Qt::AlignLeft);
    header->addLayout(identity, 1);
    auto* expiryColumn = new QVBoxLayout;
    m_expiryTitle = PlainLabel::named(QStringLiteral("expiryTitle"));
    m_expiryTitle->setText(appLocalizations().expirationTime());
    m_expiry = PlainLabel::named(QStringLiteral("expiryText"));
    expiryColumn->addWidget(m_expiryTitle, 0, Qt::AlignRight);
    expiryColumn->addWidget(m_expiry, 0, Qt::AlignRight);
    header->addLayout(expiryColumn);
    // Until this call the labels and buttons of the nested rows have no parent, since none of
    // those layouts belonged to a widget. Attaching the header makes them children of `full`,
    // which then owns them.
    column->addLayout(header);

    auto* trafficBox = new QWidget;
    trafficBox->setObjectName(QStringLiteral("trafficBox"));
    m_trafficBox = trafficBox;
    auto* traffic = new QVBoxLayout(trafficBox);
    traffic->setContentsMargins(12, 10, 12, 10);
    traffic->setSpacing(8);
    auto* usedRow = new QHBoxLayout;
    m_usedTitle = PlainLabel::named(QStringLiteral("usedTitle"));
    m_usedTitle->setText(appLocalizations().alreadyTraffic());
    m_traffic = PlainLabel::named(QStringLiteral("trafficText"));
    usedRow->addWidget(m_usedTitle);
    usedRow->addStretch();
    usedRow->addWidget(m_traffic);
    traffic->addLayout(usedRow);
    m_bar = new UsageBar;
    traffic->addWidget(m_bar);
    m_reset = PlainLabel::named(QStringLiteral("resetText"));
    traffic->addWidget(m_reset);
    column->addWidget(trafficBox);

    m_action = new QPushButton;
    m_action->setObjectName(QStringLiteral("subscriptionAction"));
    m_action->setCursor(Qt::PointingHandCursor);
    connect(m_action, &QPushButton::clicked, this, &UserSubscriptionCard::onAction);
    column->addWidget(m_action);
    return full;
}

void UserSubscriptionCard::applyTheme()
{
    const Theme& t = theme();
    // buildFull() creates these labels together, so one pointer answers for them all. The e-mail
    // label gets no font here because it was given a function that picks its text style from the
    // theme.
    if (m_email) {
        m_plan->setFont(t.font(t.textTheme().labelMedium));
        m_expiryTitle->setFont(t.font(t.textTheme().labelSmall));
        m_usedTitle->setFont(t.font(t.textTheme().bodyMedium));
        m_reset->setFont(t.font(t.textTheme().bodySmall));
        QFont mono = t.font(t.textTheme().bodyMedium);
        mono.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
        mono.setStyleHint(QFont::Monospace);
        m_traffic->setFont(mono);
        m_expiry->setFont(t.font(t.textTheme().titleSmall.toBold()));
        m_action->setFont(t.font(t.textTheme().labelLarge));
    }
    refresh();
}

void UserSubscriptionCard::refresh()
{
    if (!m_fullView) {
        return;
    }
    // Either record missing counts as empty: with a user but no subscription the argument is true.
    m_view = m_chain->load().phase(!m_user || !m_subscription);
    m_loadView->setState(m_view);
    // Everything below dereferences both records unchecked, so it relies on phase() not answering
    // content while one is missing. Returning here also leaves the texts of the last content pass
    // in the labels.
    if (m_view != View::content) {
        return;
    }
    const Theme& t = theme();
    const ColorScheme& s = t.colorScheme();
    const AppLocalizations& texts = appLocalizations();
    // One reading of the clock serves the whole pass, so the expiry text, the days left and the
    // button cannot fall on different sides of midnight.
    const QDateTime now = m_context.services.clock().now();
    const SubscriptionSummary summary(*m_subscription, now);
    m_email->setFullText(m_showFullEmail ? m_user->email : SubscriptionSummary::maskEmail(m_user->email));
    m_eye->setIconName(m_showFullEmail ? QStringLiteral("visibility") : QStringLiteral("visibility-off"));
    m_eye->setToolTip(m_showFullEmail ? texts.hideEmail() : texts.showEmail());
    m_plan->setText(m_subscription->plan.name.isEmpty() ? texts.noSubscription() : m_subscription->plan.name);
    ColorExtension::setTextColour(m_plan, s.onPrimaryContainer);
    m_expiry->setText(summary.expiryText(texts.noExpired(), texts.expired()));
    ColorExtension::setTextColour(m_expiry, summary.expiryAlarming() ? s.error : s.onSurface);
    ColorExtension::setTextColour(m_expiryTitle, s.onSurfaceVariant);
    ColorExtension::setTextColour(m_usedTitle, s.onSurfaceVariant);
    m_traffic->setText(DisplayFormat::formatTrafficGbFromBytes(summary.used()) + QStringLiteral(" / ") +
        DisplayFormat::formatTrafficGbFromBytes(summary.total()));
    // The comparison is strict: a ratio of 0.90 keeps the normal colour, 0.91 takes the error
    // colour.
    ColorExtension::setTextColour(m_traffic, summary.usageRatio() > 0.9 ? s.error : s.onSurface);
    m_bar->setUsage(summary.usageRatio(), summary.band());
    m_reset->setVisible(summary.showResetLine());
    // resetDay is read unchecked, so showResetLine() may be true only when a day is present. The
    // remainingDays action and daysLeft() depend on each other in the same way below.
    if (summary.showResetLine()) {
        m_reset->setText(texts.trafficResetDate(QString::number(*m_subscription->resetDay)));
        ColorExtension::setTextColour(m_reset, s.onSurfaceVariant);
    }
    const SubscriptionAction action = summary.action();
    m_action->setVisible(action != SubscriptionAction::none);
    QString label;
    QString icon;
    switch (action) {
    case SubscriptionAction::none:
        break;
    case SubscriptionAction::buyPlan:
        label = texts.buyPlan();
        icon = QStringLiteral("cart");
        break;
    case SubscriptionAction::alreadyExpired:
        label = texts.alreadyExpired();
        icon = QStringLiteral("renew");
        break;
    case SubscriptionAction::todayExpired:
        label = texts.todayExpired();
        icon = QStringLiteral("renew");
        break;
    case SubscriptionAction::remainingDays:
        label = texts.remainingDays(*summary.daysLeft());
        icon = QStringLiteral("renew");
        break;
    case SubscriptionAction::buyResetPackage:
        label = texts.buyResetPackage();
        icon = QStringLiteral("refresh-arrow");
        break;
    }
    m_action->setText(label);
    m_actionIcon = icon;
    const bool renew = action == SubscriptionAction::alreadyExpired || action == SubscriptionAction::todayExpired ||
        action == SubscriptionAction::remainingDays;
    // A tonal button, taller than the kit's: their label box (less the edge) with 10 pixels
    // above and below.
    const int height = t.tokens().sizes.buttonHeight - 2 * t.tokens().sizes.border + 2 * 10;
    // With a kit height of 36 and a border of 1, for example, this is 36 - 2 + 20 = 54 pixels.
    m_action->setFixedHeight(height);
    m_action->setProperty("cornerRadius", 10);
    m_action->setProperty("containerColor", renew ? s.errorContainer : s.primaryContainer);
    m_action->setProperty("contentColor", renew ? s.onErrorContainer : s.onPrimaryContainer);
    constexpr int actionIconSize = 18;
    m_action->setIconSize(QSize(actionIconSize, actionIconSize));
    m_action->setIcon(icon.isEmpty()
            ? QIcon()
            : QIcon(Icons::pixmap(icon, renew ? s.onErrorContainer : s.onPrimaryContainer, actionIconSize)));
    // Setting a dynamic property does not repaint a button by itself, so new colours need this
    // call. The card is updated too, because it paints the badge behind the plan text, and that
    // box has to follow a longer or shorter name.
    m_action->update();
    update();
}

void UserSubscriptionCard::paintEvent(QPaintEvent*)
{
    const ColorScheme& s = theme().colorScheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const auto box = [&](const QWidget* widget, const QColor& colour, double radius) {
        // Skips a box whose widget is hidden or sits in a hidden view; without this the traffic
        // box and the badge would show behind the loading or error view.
        if (!widget || !widget->isVisibleTo(this))
            return;
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(QRect(widget->mapTo(this, QPoint()), widget->size())), radius, radius);
    };
    box(this, s.surfaceContainer, 12);
    box(m_trafficBox, s.surfaceContainerHigh, 8);
    box(m_plan, s.primaryContainer, 6);
}

void UserSubscriptionCard::onAction()
{
    if (!m_subscription) {
        return;
    }
    const QDateTime now = m_context.services.clock().now();
    // The action is worked out again at the click, because the label may date from an earlier
    // refresh and the time has moved on since. The click thus follows the present state, not the
    // text on the button.
    const SubscriptionAction action = SubscriptionSummary(*m_subscription, now).action();
    if (action == SubscriptionAction::buyPlan) {
        m_context.actions.openPlans();
        return;
    }
    // Whatever is left besides buying a plan, the reset package included, opens the detail of the
    // current plan.
    if (action != SubscriptionAction::none) {
        m_context.actions.openPlanDetail(this, m_subscription->planIdOrZero());
    }
}

QString UserSubscriptionCard::emailText() const
{
    return m_email ? m_email->fullText() : QString();
}

QString UserSubscriptionCard::planText() const
{
    return m_plan ? m_plan->text() : QString();
}

QString UserSubscriptionCard::expiryText() const
{
    return m_expiry ? m_expiry->text() : QString();
}

QString UserSubscriptionCard::trafficText() const
{
    return m_traffic ? m_traffic->text() : QString();
}

QString UserSubscriptionCard::resetText() const
{
    // isHidden() looks at the label's own state, so a shown line is still returned while the card
    // or its window is off screen; isVisible() would be false then.
    return m_reset && !m_reset->isHidden() ? m_reset->text() : QString();
}

QString UserSubscriptionCard::actionText() const
{
    return m_action && !m_action->isHidden() ? m_action->text() : QString();
}

void UserSubscriptionCard::retranslate()
{
    m_expiryTitle->setText(appLocalizations().expirationTime());
    m_usedTitle->setText(appLocalizations().alreadyTraffic());
    m_reload->setToolTip(appLocalizations().refresh());
    const AppLocalizations& texts = appLocalizations();
    m_loadView->setLoadingText(texts.loading());
    m_loadView->setErrorTitle(texts.loadUserInfoFailed());
    m_loadView->setEmptyText(texts.noMessage());
    m_loadView->setEmptyAction(texts.refresh());
    // The plan fallback, expiry, reset line and button label are translated in refresh(), so it
    // has to run again for a new language.
    refresh();
}

}  // namespace veskar
