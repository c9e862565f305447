/*
 * Shows the dashboard's node selection card and reacts to taps on it. Change signals from the
 * groups, selections, delays, subscription status and synchronisation lead to rebuild(), which
 * collects the current values with input(), lets ProxySelectorRules::view() decide, and stores the
 * answer in m_view before updating the widgets. tap() later acts on that stored view, so the click
 * follows what the card last displayed. The scroll offsets and the remembered group are static, so
 * they outlast a single card, and the subscription update object is shared with the sheet the card
 * opens.
 */
#include "pages/dashboard/ProxySelector.h"

#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "l10n/AppLocalizations.h"
#include "pages/dashboard/DashboardActions.h"
#include "pages/dashboard/GlobalProxyCorrection.h"
#include "pages/dashboard/NodeSubscriptionUpdate.h"
#include "pages/dashboard/ProxiesSheet.h"
#include "pages/proxies/ProxiesActions.h"
#include "pages/proxies/ProxiesContext.h"
#include "panel/SubscribeInfoNotifier.h"
#include "panel/SubscriptionStatusNotifier.h"
#include "panel/SubscriptionUpdateNotifier.h"
#include "widgets/ColorExtension.h"
#include "widgets/CommonCard.h"
#include "widgets/EmojiText.h"
#include "widgets/IconButton.h"
#include "widgets/IconView.h"
#include "widgets/Navigator.h"
#include "widgets/PlainLabel.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/Route.h"
#include "widgets/ScreenServices.h"
#include "widgets/Theme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace veskar {

namespace {

// The switch has no default branch; a value outside the three enumerators falls through to the
// chevron icon.
QString selectorIconName(SubscriptionRecoveryAction::Icon icon)
{
    switch (icon) {
    case SubscriptionRecoveryAction::Icon::renew:
        return QStringLiteral("renew");
    case SubscriptionRecoveryAction::Icon::reset:
        return QStringLiteral("restart");
    case SubscriptionRecoveryAction::Icon::shoppingCart:
        return QStringLiteral("cart");
    }
    return QStringLiteral("chevron");
}

// A value outside the three bands gives an invalid QColor.
QColor selectorBandColor(ProxySelectorRules::Band band)
{
    switch (band) {
    case ProxySelectorRules::Band::green:
        return QColor(0xFF2E7D32);
    case ProxySelectorRules::Band::orange:
        return QColor(0xFFEF6C00);
    case ProxySelectorRules::Band::red:
        return QColor(0xFFD32F2F);
    }
    return {};
}

}  // namespace

// The map is a function-local static, made on the first call and kept until the program ends. The
// sheet receives its address, which therefore stays valid even when the card that opened the sheet
// is destroyed.
QMap<QString, double>& ProxySelector::scrollPositions()
{
    static QMap<QString, double> positions;
    return positions;
}

// Empty until a sheet opens while a non-empty current group is known; showProxiesSheet() writes it
// through this reference.
std::optional<QString>& ProxySelector::rememberedGroupName()
{
    static std::optional<QString> name;
    return name;
}

// Builds the fixed part of the card, then connects the state sources, and calls rebuild() last
// because that needs the row, the labels and m_update's owner fully set up. The badge and the
// trailing controls are left null here and are created on demand.
ProxySelector::ProxySelector(Services services, QWidget* parent)
    : Themed<QWidget>(parent), m_services(std::move(services)), m_card(new CommonCard(nullptr, this)),
      m_globe(new IconView(QStringLiteral("globe"))), m_caption(new PlainLabel), m_mainLine(new EmojiText({}, {}, 1)),
      m_failureReason(new PlainLabel), m_chevron(new IconView(QStringLiteral("chevron")))
{
    setObjectName(QStringLiteral("proxySelector"));
    m_card->setObjectName(QStringLiteral("proxySelectorCard"));
    m_mainLine->setObjectName(QStringLiteral("proxySelectorMainLine"));
    m_chevron->setObjectName(QStringLiteral("proxySelectorChevron"));
    m_failureReason->setObjectName(QStringLiteral("proxySelectorFailureReason"));
    m_failureReason->setWordWrap(true);
    m_failureReason->hide();
    const AppLocalizations& texts = appLocalizations();
    m_caption->setText(texts.nodeSelection());

    auto* content = new QWidget;
    m_row = new QHBoxLayout(content);
    m_row->setContentsMargins(16, 12, 12, 12);
    m_row->setSpacing(12);
    m_row->addWidget(m_globe);
    auto* texts2 = new QVBoxLayout;
    texts2->setSpacing(2);
    texts2->addWidget(m_caption);
    texts2->addWidget(m_mainLine);
    texts2->addWidget(m_failureReason);
    m_row->addLayout(texts2, 1);
    m_row->addWidget(m_chevron);
    m_card->setChild(content);
    m_card->setPressable(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_card);

    // Held by shared pointer because the sheet keeps it too and may still use it after the card is
    // gone. The callback captures the actions by reference and not the card, so those actions must
    // outlive both holders.
    m_update = std::make_shared<NodeSubscriptionUpdate>(texts,
        [&actions = m_services.proxies.actions](const Profile& profile) { return actions.updateProfile(profile); });

    connect(m_card, &QAbstractButton::clicked, this, &ProxySelector::tap);
    const auto again = [this] {
        rebuild();
    };
    StateSelectors& selectors = m_services.proxies.selectors;
    StateProviders& providers = m_services.proxies.providers;
    connect(&selectors.groupNamesState, &Watchable::changed, this, again);
    connect(&selectors.selectedMap, &Watchable::changed, this, again);
    connect(&providers.groups, &Watchable::changed, this, again);
    connect(&providers.delayDataSource, &Watchable::changed, this, again);
    // Status and synchronisation are optional. Without them input() leaves the default status and
    // the idle phase in place.
    if (m_services.status) {
        connect(m_services.status, &SubscriptionStatusNotifier::changed, this, again);
    }
    if (m_services.sync) {
        connect(m_services.sync, &SubscriptionUpdateNotifier::changed, this, again);
    }
    rebuild();
}

ProxySelector::~ProxySelector()
{
    *m_alive = false;
    // The route pointer is a QPointer, so it is null here if the sheet's route has already been
    // destroyed; otherwise the sheet closes together with its card.
    if (m_sheetRoute) {
        m_sheetRoute->close();
    }
}

// Inserts a newly made control in front of the next existing one in the fixed order, or in front
// of the chevron if none follows. The caller must store the control in its member first, as the
// order array is read from the members and a control missing from it would just land before the
// chevron. For example, if the badge is made while only the retry button exists, the loop matches
// the badge, skips the null progress and recovery entries and takes the retry button's index.
void ProxySelector::place(QWidget* control)
{
    // The status controls keep their order between the main line and the chevron whichever
    // of them is made first.
    const QWidget* const order[] = {m_badge, m_progress, m_recovery, m_retry};
    int at = m_row->indexOf(m_chevron);
    bool after = false;
    for (const QWidget* w : order) {
        if (w == control)
            after = true;
        else if (after && w) {
            at = m_row->indexOf(w);
            break;
        }
    }
    m_row->insertWidget(at, control);
}

// Sets the font itself because applyTheme() skips a badge that does not exist yet. The colours
// come from rebuild(), which compares against m_badgeBand.
void ProxySelector::makeBadge()
{
    if (!m_badge) {
        m_badge = new PlainLabel;
        m_badge->setObjectName(QStringLiteral("proxySelectorDelay"));
        m_badge->setAlignment(Qt::AlignCenter);
        m_badge->setFont(theme().font(theme().textTheme().labelSmall));
        place(m_badge);
    }
}

// Creates the wanted control if it is missing, then makes that one visible and hides the others.
// Creation has to come first, since the visibility calls skip null pointers.
void ProxySelector::showTrailing(ProxySelectorRules::Trailing trailing)
{
    using T = ProxySelectorRules::Trailing;
    if (trailing == T::progress && !m_progress) {
        m_progress = new ProgressSpinner;
        m_progress->setObjectName(QStringLiteral("proxySelectorProgress"));
        m_progress->setFixedSize(20, 20);
        place(m_progress);
    }
    if (trailing == T::recovery && !m_recovery) {
        m_recovery = new IconButton(QStringLiteral("chevron"));
        m_recovery->setObjectName(QStringLiteral("proxySelectorRecovery"));
        connect(m_recovery, &QAbstractButton::clicked, this, [this] {
            // The action is looked up at the click and not stored when the button is made, because
            // the button is reused while the status may change.
            if (const std::optional<SubscriptionRecoveryAction> action = recoveryAction()) {
                action->action();
            }
        });
        place(m_recovery);
    }
    if (trailing == T::retry && !m_retry) {
        const AppLocalizations& texts = appLocalizations();
        m_retry = new IconButton(QStringLiteral("node-update"));
        m_retry->setObjectName(QStringLiteral("proxySelectorRetry"));
        m_retry->setToolTip(texts.retry());
        m_retry->setAccessibleName(texts.retry());
        connect(m_retry, &QAbstractButton::clicked, this, [this] {
            // The notifier can be destroyed while the button lives on; the QPointer is then null
            // and the click does nothing.
            if (m_services.sync) {
                m_services.sync->retry();
            }
        });
        place(m_retry);
    }
    if (trailing != T::progress) {
        // Progress shows only while the subscription synchronises; its spinner goes after.
        delete m_progress;
        // Deleting the widget also removes it from the row's layout. Clearing the pointer keeps
        // place() from reading a dead widget and lets the next progress phase create a new
        // spinner.
        m_progress = nullptr;
    }
    const auto show = [](QWidget* control, bool shown) {
        if (control)
            control->setVisible(shown);
    };
    show(m_progress, trailing == T::progress);
    show(m_retry, trailing == T::retry);
    show(m_recovery, trailing == T::recovery);
    m_chevron->setVisible(trailing == T::chevron);
}

// Takes a snapshot of the state for the rules. It reads m_mainGroup, so rebuild() must have
// refreshed that member beforehand, or the selection and delay would belong to the previous main
// group.
ProxySelectorRules::Input ProxySelector::input() const
{
    ProxySelectorRules::Input in;
    in.groupNames = m_services.proxies.selectors.groupNamesState.value().groupNames;
    if (m_services.status) {
        in.status = m_services.status->value();
    }
    if (m_services.sync) {
        in.phase = m_services.sync->value().phase;
        in.syncError = textOf(m_services.sync->value().errorMessage);
    }
    if (m_mainGroup) {
        const StateSelectors& selectors = m_services.proxies.selectors;
        in.selection = selectors.getSelectedProxyName(*m_mainGroup);
        const std::optional<Group> group = Group::getGroup(m_services.proxies.providers.groups.value(), *m_mainGroup);
        // The delay needs both the group, for its test URL, and a selected node; if either is
        // missing it stays empty and no badge is shown.
        if (group && in.selection) {
            in.delay = selectors.getDelay(*in.selection, group->testUrl);
        }
    }
    // Worked out from the status alone, without building the recovery callbacks. As this is a
    // separate condition, rebuild() still checks the optional from recoveryAction() before using
    // it.
    in.hasRecoveryAction = in.status.entitlement == SubscriptionEntitlement::denied && in.status.reason.has_value();
    return in;
}

QString ProxySelector::mainLineText() const
{
    return m_mainLine->text();
}

// Brings the whole card in line with the current state. The order matters: main group, then input,
// then view, then the widgets that read the view. It runs on every connected change, so costly
// steps such as parsing the badge's style are skipped when nothing relevant changed.
void ProxySelector::rebuild()
{
    m_mainGroup = ProxySelectorRules::mainGroup(m_services.proxies.selectors.groupNamesState.value().groupNames);
    const ProxySelectorRules::Input in = input();
    m_view = ProxySelectorRules::view(in);
    const AppLocalizations& texts = appLocalizations();
    using Kind = ProxySelectorRules::MainLine::Kind;
    // Three kinds carry their own text, a message or a node name; the others are fixed phrases
    // translated here, which keeps the rules free of localisation.
    switch (m_view.mainLine.kind) {
    case Kind::syncError:
    case Kind::statusMessage:
    case Kind::selection:
        m_mainLine->setText(m_view.mainLine.text);
        break;
    case Kind::noNodes:
        m_mainLine->setText(texts.noNodesAvailable());
        break;
    case Kind::invalidSubscription:
        m_mainLine->setText(texts.invalidSubscription());
        break;
    case Kind::none:
        m_mainLine->setText(texts.none());
        break;
    }
    m_failureReason->setText(m_view.failureReason.value_or(QString()));
    m_failureReason->setVisible(m_view.failureReason.has_value());
    const bool active = m_view.enabled && m_view.hasGroups;
    // The effect is installed once and reused on later rebuilds. The label owns it after
    // setGraphicsEffect().
    auto* dim = qobject_cast<QGraphicsOpacityEffect*>(m_mainLine->graphicsEffect());
    if (!dim) {
        dim = new QGraphicsOpacityEffect(m_mainLine);
        m_mainLine->setGraphicsEffect(dim);
    }
    dim->setOpacity(active ? 1.0 : 0.5);
    if (m_view.badge)
        makeBadge();
    // A badge made earlier is kept and only hidden when there is no band, so the next delay can
    // reuse it.
    if (m_badge)
        m_badge->setVisible(m_view.badge.has_value());
    if (m_view.badge) {
        // The fallback of 0 never reaches the screen, because a band exists only for a delay above
        // zero. A delay of 85 gives the green band and the text "85ms".
        m_badge->setText(QString::number(in.delay.value_or(0)) + QStringLiteral("ms"));
        // Every delay result of a group test rebuilds the card; the style is parsed again only
        // when the band changes.
        if (m_badgeBand != m_view.badge) {
            m_badgeBand = m_view.badge;
            const QColor colour = selectorBandColor(*m_view.badge);
            // Text and background use the same colour, the background mostly transparent. For
            // green, 0x2E7D32, the style becomes "color: #2e7d32; background: rgba(46, 125, 50,
            // 30)".
            m_badge->setStyleSheet(QStringLiteral("color: %1; background: rgba(%2, %3, %4, 30); border-radius: 6px; "
                                                  "padding: 2px 6px;")
                                       .arg(colour.name())
                                       .arg(colour.red())
                                       .arg(colour.green())
                                       .arg(colour.blue()));
        }
    }
    using T = ProxySelectorRules::Trailing;
    // Must come before the recovery branch below, which dereferences m_recovery; this call creates
    // it when the trailing control is the recovery.
    showTrailing(m_view.trailing);
    if (m_view.trailing == T::recovery) {
        if (const std::optional<SubscriptionRecoveryAction> action = recoveryAction()) {
            m_recovery->setIconName(selectorIconName(action->icon));
            m_recovery->setToolTip(action->label);
            m_recovery->setAccessibleName(action->label);
        }
    }
    // The colour is handed over as a function of the theme, with the active flag captured by
    // value, so a change of that flag takes effect through the next rebuild.
    m_globe->setColor([active](const Theme& t) {
        QColor c = active ? t.colorScheme().primary : t.colorScheme().onSurface;
        if (!active) {
            c.setAlphaF(0.38);
        }
        return c;
    });
    if (m_mainGroup && StateSelectors::isGlobalGroup(*m_mainGroup)) {
        scheduleGlobalCorrection();
    }
}

// Queues at most one correction at a time: a burst of rebuilds before the timer fires results in a
// single call. The card is the timer's context object, so a pending call is dropped if the card is
// destroyed.
void ProxySelector::scheduleGlobalCorrection()
{
    if (m_correctionPending) {
        return;
    }
    m_correctionPending = true;
    // After the frame, as the core may still be reporting the selection the card just read.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the correction runs, so that a rebuild caused by the correction can queue
        // another one.
        m_correctionPending = false;
        // Checked again because the groups may have changed between scheduling and this call.
        if (m_mainGroup && StateSelectors::isGlobalGroup(*m_mainGroup)) {
            correctGlobalProxy(m_services.proxies, *m_mainGroup);
        }
    });
}

void ProxySelector::applyTheme()
{
    const Theme& t = theme();
    const ColorScheme& s = t.colorScheme();
    // A width of 0, before the first layout, counts as not compact. At 399 the caption uses the
    // medium label font and the globe is 20 in size; from 400 on they are the large label font and
    // 28.
    const bool compact = width() > 0 && width() < 400;
    m_caption->setFont(t.font(compact ? t.textTheme().labelMedium : t.textTheme().labelLarge));
    ColorExtension::setTextColour(m_caption, s.onSurfaceVariant);
    m_failureReason->setFont(t.font(t.textTheme().bodySmall));
    ColorExtension::setTextColour(m_failureReason, s.error);
    m_globe->setIconSize(compact ? 20 : 28);
    if (m_badge)
        m_badge->setFont(t.font(t.textTheme().labelSmall));
}

void ProxySelector::resizeEvent(QResizeEvent* event)
{
    Themed<QWidget>::resizeEvent(event);
    // The compact switch depends on the width, so fonts and icon size are chosen again after a
    // resize.
    applyTheme();
}

std::optional<SubscriptionRecoveryAction> ProxySelector::recoveryAction()
{
    if (!m_services.status) {
        return std::nullopt;
    }
    // The returned callbacks can outlive the card, for instance as a snackbar's action, so they
    // hold a guarded pointer and do nothing once the card is gone.
    QPointer<ProxySelector> self(this);
    return SubscriptionRules::recoveryAction(
        m_services.status->value(), 0,
        [self](qint64) {
            if (self) {
                self->openCurrentPlanDetail();
            }
        },
        [self] {
            if (self) {
                self->m_services.actions.openPlans();
            }
        });
}

// Uses the decision from the last rebuild and does not evaluate the rules again.
void ProxySelector::tap()
{
    switch (m_view.tap) {
    case ProxySelectorRules::Tap::openSheet:
        showProxiesSheet();
        break;
    case ProxySelectorRules::Tap::subscriptionAlert:
        showSubscriptionAlert();
        break;
    case ProxySelectorRules::Tap::noNodesSnackbar:
        m_services.proxies.services.showSnackbar(this,
            {appLocalizations().noNodesAvailable(), std::chrono::seconds(2), false, {}, {}});
        break;
    }
}

// Reads status and synchronisation afresh, with default values for missing notifiers, and falls
// back to the generic plan error when the rules give no text.
void ProxySelector::showSubscriptionAlert()
{
    const SubscriptionStatus status = m_services.status ? m_services.status->value() : SubscriptionStatus{};
    const SubscriptionUpdateState sync = m_services.sync ? m_services.sync->value() : SubscriptionUpdateState{};
    const std::optional<SubscriptionRecoveryAction> recovery = recoveryAction();
    const ProxySelectorRules::Alert alert =
        ProxySelectorRules::alert(status, sync.phase, textOf(sync.errorMessage), recovery.has_value());
    const AppLocalizations& texts = appLocalizations();
    Snackbar::Options options{alert.text.value_or(texts.planError()), std::chrono::seconds(3), true, {}, {}};
    if (alert.action == ProxySelectorRules::Alert::Action::retry && m_services.sync) {
        // Guarded because the notifier may be destroyed while the snackbar is still on screen.
        QPointer<SubscriptionUpdateNotifier> notifier = m_services.sync;
        options.actionLabel = texts.retry();
        options.action = [notifier] {
            if (notifier) {
                notifier->retry();
            }
        };
    } else if (alert.action == ProxySelectorRules::Alert::Action::recovery && recovery) {
        options.actionLabel = recovery->label;
        options.action = recovery->action;
    }
    m_services.proxies.services.showSnackbar(this, options);
}

// A missing notifier and missing subscription info both lead to plan id 0, which opens the plan
// list.
void ProxySelector::openCurrentPlanDetail()
{
    const std::optional<SubscribeInfo> info =
        m_services.subscribeInfo ? m_services.subscribeInfo->value() : std::optional<SubscribeInfo>();
    const qint64 planId = info ? info->planIdOrZero() : 0;
    if (ProxySelectorRules::planTarget(planId) == ProxySelectorRules::PlanTarget::planList) {
        m_services.actions.openPlans();
        return;
    }
    m_services.actions.openPlanDetail(this, planId);
}

void ProxySelector::showProxiesSheet()
{
    // The groups are read again here, since the sheet has nothing to show without them.
    if (m_services.proxies.selectors.groupNamesState.value().groupNames.isEmpty()) {
        return;
    }
    Navigator* navigator = Navigator::rootOf(this);
    if (!navigator) {
        return;
    }
    // A known, non-empty current group replaces the remembered one; otherwise the sheet opens on
    // the group remembered from an earlier opening.
    if (const std::optional<QString> current =
            m_services.proxies.selectors.proxiesSelectorState.value().currentGroupName;
        current && !current->isEmpty()) {
        rememberedGroupName() = current;
    }
    auto* sheet = new ProxiesSheet(m_services.proxies, &scrollPositions(), rememberedGroupName(), m_update);
    auto* route = new Route(RouteKind::bottomSheet, sheet);
    route->setScrollControlled(true);
    route->setBarrierDismissible(true);
    route->setTransitionDuration(300);
    m_sheetRoute = navigator->open(route);
}

void ProxySelector::retranslate()
{
    // The caption needs its own line because rebuild() does not set it; the main line's fixed
    // phrases are renewed there.
    m_caption->setText(appLocalizations().nodeSelection());
    rebuild();
}

}  // namespace veskar
