/*
 * Shows the requests newest first and keeps their ages moving. Provider changes go to the
 * follower, which hands lists to follow(); that shifts rows in and out where it can and otherwise
 * falls back to refresh(), which rebuilds them all. m_showing is the list the next shift is
 * measured against, and m_ages runs parallel to the model's rows, so both have to change together
 * with the rows. ageRows() ends each of these paths, rewriting outdated subtitles and arming one
 * timer for the next change.
 */
#include "pages/connections/RequestsPage.h"

#include "control/Scheduler.h"
#include "control/StateProviders.h"
#include "l10n/AppLocalizations.h"
#include "pages/connections/ConnectionsRules.h"
#include "pages/shared/ListShift.h"
#include "platform/Clock.h"
#include "widgets/LongListBody.h"
#include "widgets/LongListModel.h"
#include "widgets/ScreenServices.h"

#include <algorithm>
#include <optional>

namespace veskar {

// The context is held by reference and must outlive the page, whose destructor still cancels
// through its scheduler.
RequestsPage::RequestsPage(const ConnectionsContext& context, QWidget* parent)
    : LiveListPage(ConnectionsRules::kMaxRows, currentPageOf(context, PageLabel::requests), context.requestsPlace,
          parent),
      m_context(context), m_follower(
                              context.scheduler, context.frame, QStringLiteral("request"), kWindow,
                              [&providers = context.providers] { return providers.requests.value().list(); },
                              [this](const QList<Connection>& latest) { follow(latest); })
{
    setObjectName(QStringLiteral("requestsPage"));
    connect(&context.providers.requests, &Watchable::changed, this, [this] { m_follower.changed(); });
    // Also makes the first fill, since it ends in refresh().
    retranslate();
    applyTheme();
}

RequestsPage::~RequestsPage()
{
    m_context.scheduler.cancel(m_ageTick);
}

void RequestsPage::showEvent(QShowEvent* event)
{
    LiveListPage::showEvent(event);
    // The timer is cancelled while the page is hidden, so the ages are caught up and the timer
    // armed again here.
    ageRows();
}

void RequestsPage::hideEvent(QHideEvent* event)
{
    LiveListPage::hideEvent(event);
    m_context.scheduler.cancel(m_ageTick);
    m_ageTick = 0;
}

void RequestsPage::retranslate()
{
    body().setEmptyText(appLocalizations().nullRequestsDesc());
    body().view().setAccessibleName(appLocalizations().lookupKey(QStringLiteral("requests")));
    refresh();
}

void RequestsPage::refresh()
{
    // The same list that state() filters below, so the rows and the base for the next shift agree.
    m_showing = m_follower.shown();
    const QDateTime now = m_context.services.clock().now();
    const ConnectionsState shown = state();
    body().setRows(
        m_rows.view(shown, ConnectionsRules::Order::newestFirst, ConnectionsRules::ageText(now, appLocalizations()))
            .rows);
    const qint64 nowMs = now.toMSecsSinceEpoch();
    m_ages.clear();
    // The walk runs oldest first, so prepending puts the age of row i at index i.
    shown.forEachShown([&](const Connection& request) { m_ages.prepend(agedOf(request, nowMs)); });
    ageRows();
}

// A request 150000 ms old gets 2 minutes; one that starts 30000 ms ahead of the clock gets 0.
RequestsPage::Aged RequestsPage::agedOf(const Connection& request, qint64 nowMs) const
{
    const qint64 startMs = request.start.toMSecsSinceEpoch();
    // Truncated towards zero as the age text is: a start ahead of the clock is "just" too.
    return {startMs, request.metadata.process, (nowMs - startMs) / ConnectionsRules::kAgeStepMs};
}

void RequestsPage::follow(const QList<Connection>& latest)
{
    // With r1 r2 r3 showing and r2 r3 r4 handed over, one request is dropped and the fresh ones
    // begin at index 2. Without such an overlap the rows are made anew.
    const std::optional<ListShift> shift =
        shiftBetween(m_showing, latest, [](const Connection& a, const Connection& b) { return a.id == b.id; });
    if (!shift) {
        refresh();
        return;
    }
    const QDateTime now = m_context.services.clock().now();
    const qint64 nowMs = now.toMSecsSinceEpoch();
    const ConnectionsRules::AgeText age = ConnectionsRules::ageText(now, appLocalizations());
    QList<LongListRow> rows;
    QList<Aged> ages;
    const auto take = [&](const Connection& request) {
        rows.append(ConnectionsRules::row(request, age));
        ages.append(agedOf(request, nowMs));
    };
    qsizetype dropped = shift->dropped;
    if (keywords().isEmpty() && query().isEmpty()) {
        // Every request is shown.
        rows.reserve(latest.size() - shift->freshFrom);
        ages.reserve(latest.size() - shift->freshFrom);
        // Walked from the end so that the newest request comes first, as in the rows.
        for (qsizetype i = latest.size() - 1; i >= shift->freshFrom; --i) {
            take(latest[i]);
        }
    } else {
        // Counted and made through the view's own filter, over the requests that left and came.
        dropped = 0;
        // A request that the filter hid had no row, so it must not count towards the rows removed
        // from the bottom.
        ConnectionsState{m_showing.first(shift->dropped), keywords(), query()}.forEachShown(
            [&dropped](const Connection&) { ++dropped; });
        ConnectionsState{latest.sliced(shift->freshFrom), keywords(), query()}.forEachShown(take);
        std::reverse(rows.begin(), rows.end());
        std::reverse(ages.begin(), ages.end());
    }
    m_showing = latest;
    // The oldest ages sit at the end and are cut there. With 5 ages, 2 dropped and 1 fresh, 3
    // remain and the fresh one goes in front, making 4. The clamp keeps the size from going below
    // zero.
    m_ages.resize(m_ages.size() - std::min(dropped, m_ages.size()));
    m_ages.insert(0, ages.size(), Aged{});
    std::move(ages.begin(), ages.end(), m_ages.begin());
    body().shiftRows(std::move(rows), static_cast<int>(dropped));
    ageRows();
}

void RequestsPage::ageRows()
{
    const QDateTime now = m_context.services.clock().now();
    const qint64 nowMs = now.toMSecsSinceEpoch();
    LongListModel& model = body().model();
    const qsizetype count = std::min<qsizetype>(m_ages.size(), model.rowCount());
    std::optional<ConnectionsRules::AgeText> age;
    qint64 nextChangeMs = ConnectionsRules::kAgeStepMs;
    for (qsizetype i = 0; i < count; ++i) {
        Aged& aged = m_ages[i];
        const qint64 sinceMs = nowMs - aged.startMs;
        // Rows aged 150000 ms and 59000 ms change in 30000 ms and 1000 ms, so the next wake comes
        // after 1000 ms.
        nextChangeMs = std::min(nextChangeMs, ConnectionsRules::untilAgeChangesMs(sinceMs));
        const qint64 minutes = sinceMs / ConnectionsRules::kAgeStepMs;
        if (minutes == aged.minutes) {
            continue;
        }
        aged.minutes = minutes;
        // Built at the first row that needs it, so a pass that changes no text makes none.
        if (!age) {
            age = ConnectionsRules::ageText(now, appLocalizations());
        }
        LongListRow row = model.row(static_cast<int>(i));
        row.subtitle =
            ConnectionsRules::sourceText(aged.process, (*age)(QDateTime::fromMSecsSinceEpoch(aged.startMs, Qt::UTC)));
        model.setRow(static_cast<int>(i), std::move(row));
    }
    m_context.scheduler.cancel(m_ageTick);
    m_ageTick = 0;
    if (count > 0 && isVisible()) {
        m_ageTick = m_context.scheduler.start(std::chrono::milliseconds(nextChangeMs), [this] {
            // This timer has fired, so its id is cleared before ageRows() cancels and arms again.
            m_ageTick = 0;
            ageRows();
        });
    }
}

}  // namespace veskar
