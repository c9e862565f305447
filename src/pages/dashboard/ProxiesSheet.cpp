/*
 * Shows the proxy groups in a sheet with a draggable header, buttons for a subscription update and
 * a latency test, and a status line for their messages. Both jobs are coroutines that may outlive
 * the sheet, so they share a flag which the destructor clears, and check it before they touch
 * widgets again. The update object is shared as well: a new sheet redirects its messages to itself
 * and can show the end of a run begun in an earlier one. The height is a share of the window's,
 * changed by dragging the header and settled on release.
 */
#include "pages/dashboard/ProxiesSheet.h"

#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "l10n/AppLocalizations.h"
#include "pages/dashboard/NodeSubscriptionUpdate.h"
#include "pages/dashboard/SheetStatusBar.h"
#include "pages/proxies/ProxiesActions.h"
#include "pages/proxies/ProxiesTabFragment.h"
#include "widgets/IconButton.h"
#include "widgets/IconView.h"
#include "widgets/ListDivider.h"
#include "widgets/Navigator.h"
#include "widgets/PlainLabel.h"
#include "widgets/Route.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace veskar {

// The header is the parent of the three buttons, so its member has to be initialised before
// theirs; that order comes from the class declaration.
ProxiesSheet::ProxiesSheet(const ProxiesContext& context, QMap<QString, double>* scrollPositions,
    std::optional<QString> initialGroupName, std::shared_ptr<NodeSubscriptionUpdate> update, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context), m_update(std::move(update)), m_header(new QWidget(this)),
      m_updateButton(new IconButton(QStringLiteral("node-update"), m_header)),
      m_testButton(new IconButton(QStringLiteral("speed"), m_header)),
      m_closeButton(new IconButton(QStringLiteral("close"), m_header)),
      m_tabs(new ProxiesTabFragment(context, scrollPositions, std::move(initialGroupName), this)),
      m_status(new SheetStatusBar(this))
{
    setObjectName(QStringLiteral("proxiesSheet"));
    const AppLocalizations& texts = appLocalizations();
    m_header->setObjectName(QStringLiteral("proxiesSheetHeader"));
    m_updateButton->setObjectName(QStringLiteral("updateSubscriptionButton"));
    m_testButton->setObjectName(QStringLiteral("latencyTestButton"));
    m_closeButton->setObjectName(QStringLiteral("closeSheetButton"));
    for (IconButton* b : {m_updateButton, m_testButton, m_closeButton}) {
        b->setBoxSize(36);
        b->setIconSize(20);
    }
    // What each button does, as a screen reader names it: the texts of the work under way ("Updating
    // node subscription...") belong to the status line while it runs.
    m_updateButton->setToolTipText([] { return appLocalizations().refresh(); });
    m_testButton->setToolTipText([] { return appLocalizations().latencyTest(); });
    m_closeButton->setToolTipText([] { return appLocalizations().close(); });

    auto* title = new PlainLabel(texts.nodeSelection(), m_header);
    title->setObjectName(QStringLiteral("proxiesSheetTitle"));
    auto* icon = new IconView(QStringLiteral("globe"), m_header);
    auto* headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(16, 20, 12, 8);
    headerLayout->setSpacing(8);
    headerLayout->addWidget(icon);
    headerLayout->addWidget(title, 1);
    headerLayout->addWidget(m_updateButton);
    headerLayout->addWidget(m_testButton);
    headerLayout->addWidget(m_closeButton);
    // Mouse events on the header pass through eventFilter(), which turns them into a drag of the
    // sheet.
    m_header->installEventFilter(this);
    m_header->setCursor(Qt::SizeVerCursor);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(new ListDivider(this));
    // The tabs have the only stretch, so they take up a change of the sheet's height.
    layout->addWidget(m_tabs, 1);
    layout->addWidget(m_status);

    if (m_update) {
        // Messages of a run started from an earlier sheet come here now.
        std::shared_ptr<bool> alive = m_alive;
        // The function stays installed after this sheet is gone, until another sheet replaces it,
        // hence the flag among its captures.
        m_update->setReport([this, alive](const ProxySelectorRules::MessageData& m) {
            if (*alive) {
                report(m);
            }
        });
    }
    connect(m_updateButton, &QAbstractButton::clicked, this, [this] { updateSubscription(); });
    connect(m_testButton, &QAbstractButton::clicked, this, [this] { testLatency(); });
    connect(m_closeButton, &QAbstractButton::clicked, this, &ProxiesSheet::close);
    title->setFont(theme().font(theme().textTheme().titleMedium));
}

ProxiesSheet::~ProxiesSheet()
{
    // The report installed here checks this flag, so a run outliving the sheet reports nowhere.
    *m_alive = false;
}

void ProxiesSheet::report(const ProxySelectorRules::MessageData& message)
{
    m_status->setMessage(message);
    // Set on each message, so the final one, sent when the run is no longer marked as running,
    // enables the button even if an earlier sheet started the run.
    m_updateButton->setEnabled(!m_update || !m_update->isRunning());
}

void ProxiesSheet::close()
{
    if (Route* route = Route::of(this)) {
        route->close();
    }
}

QCoro::Task<void> ProxiesSheet::updateSubscription()
{
    // A press during a run is dropped before the button or the providers are touched.
    if (!m_update || m_update->isRunning()) {
        co_return;
    }
    m_updateButton->setEnabled(false);
    // run() takes both arguments by reference; these copies stay in the coroutine frame until it
    // ends.
    const std::optional<QString> current = m_context.providers.currentProfileId.value();
    const QList<Profile> profiles = m_context.providers.profiles.value();
    // A share of its own keeps the update object alive through the wait, even if the sheet gives
    // up the member's share.
    const std::shared_ptr<NodeSubscriptionUpdate> update = m_update;
    const std::shared_ptr<bool> alive = m_alive;
    auto running = update->run(current, profiles);
    co_await running;
    if (*alive) {
        m_updateButton->setEnabled(true);
    }
}

QCoro::Task<void> ProxiesSheet::testLatency()
{
    // Chosen from the current groups and the current group name; without a match no test starts
    // and no message appears.
    const std::optional<Group> group =
        ProxySelectorRules::testedGroup(m_context.selectors.currentGroupsState.value().value,
            m_context.selectors.proxiesSelectorState.value().currentGroupName);
    if (!group) {
        co_return;
    }
    const AppLocalizations& texts = appLocalizations();
    report({texts.testingNodeLatency(), static_cast<int>(ProxySelectorRules::MessageKind::progress)});
    const QList<Proxy> proxies = group->all;
    const std::optional<QString> testUrl = group->testUrl;
    const std::shared_ptr<bool> alive = m_alive;
    auto testing = m_context.actions.delayTest(proxies, testUrl);
    co_await testing;
    if (*alive) {
        // No result is examined: the message says that the test is over, not that the nodes
        // answered.
        report({texts.nodeTestCompleted(), static_cast<int>(ProxySelectorRules::MessageKind::success)});
    }
}

int ProxiesSheet::windowHeight() const
{
    // The navigator's height comes first, then the parent's, and 600 when there is neither.
    if (const Navigator* navigator = Navigator::of(this)) {
        return navigator->height();
    }
    return parentWidget() ? parentWidget()->height() : 600;
}

// The width plays no part. With a share of 0.5, a window 801 high gives 400.5, rounded to 401.
int ProxiesSheet::heightForWidth(int) const
{
    return static_cast<int>(std::lround(windowHeight() * m_share));
}

QSize ProxiesSheet::sizeHint() const
{
    return {480, heightForWidth(480)};
}

void ProxiesSheet::setHeightShare(double share)
{
    // The limits hold during a drag too: a share of 0.2 becomes 0.3.
    m_share = std::clamp(share, 0.3, 0.95);
    // Announces that sizeHint() and heightForWidth() now give another height.
    updateGeometry();
}

// Finds where a released sheet comes to rest; none means that it should close. The nearest of
// three shares wins, so 0.6 goes to 0.5 and 0.7 to 0.85.
std::optional<double> ProxiesSheet::settle(double share)
{
    if (share < 0.4) {
        return std::nullopt;
    }
    constexpr std::array<double, 3> resting{0.5, 0.85, 0.95};
    double best = resting[0];
    for (double r : resting) {
        // On an exact tie the earlier, smaller share stays.
        if (std::abs(r - share) < std::abs(best - share)) {
            best = r;
        }
    }
    return best;
}

// The press stores the pointer position and the share, each move computes the height from these
// two, and the release settles or closes the sheet. Events used for the drag return true; the
// others go on to the base class.
bool ProxiesSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_header) {
        return Themed<QWidget>::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            // Global coordinates are used because the header can move under the pointer as the
            // height changes.
            m_dragFrom = e->globalPosition().y();
            m_shareAtPress = m_share;
            return true;
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_dragFrom) {
            const double dy = static_cast<QMouseEvent*>(event)->globalPosition().y() - *m_dragFrom;
            // Screen y grows downwards, so a drag up makes the sheet taller: from 0.5, 200 pixels
            // up in a window 1000 high gives 0.7. The lower bound of 1 prevents a division by
            // zero.
            setHeightShare(m_shareAtPress - dy / std::max(1, windowHeight()));
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragFrom) {
            const double dy = static_cast<QMouseEvent*>(event)->globalPosition().y() - *m_dragFrom;
            // Ends the drag; later moves find no start position and are passed on.
            m_dragFrom.reset();
            // From 0.5 in a window 1000 high, 150 pixels down gives 0.35 and closes the sheet,
            // while 80 down gives 0.42 and returns it to 0.5.
            const std::optional<double> rest = settle(m_shareAtPress - dy / std::max(1, windowHeight()));
            if (rest) {
                setHeightShare(*rest);
            } else {
                close();
            }
            return true;
        }
        break;
    default:
        break;
    }
    return Themed<QWidget>::eventFilter(watched, event);
}

void ProxiesSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme& s = theme().colorScheme();
    const double r = 28;
    QPainterPath path;
    // The outline runs from the bottom left up and across; only the top corners are rounded.
    path.moveTo(0, height());
    path.lineTo(0, r);
    path.quadTo(0, 0, r, 0);
    path.lineTo(width() - r, 0);
    path.quadTo(width(), 0, width(), r);
    path.lineTo(width(), height());
    path.closeSubpath();
    painter.fillPath(path, s.surfaceContainerLow);
    // The drag handle.
    QColor handle = s.onSurfaceVariant;
    handle.setAlphaF(0.4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(handle);
    // Centred across the sheet: at a width of 480 the handle runs from 224 to 256.
    painter.drawRoundedRect(QRectF(width() / 2.0 - 16, 8, 32, 4), 2, 2);
}

}  // namespace veskar
