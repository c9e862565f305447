/*
 * Shows the log records newest first and keeps the rows in step as records arrive and the oldest
 * ones leave. A change in the logs provider goes to m_follower, which hands the latest list to
 * follow(). That method shifts the rows already shown when the new list continues the old one, and
 * otherwise falls back on refresh(), which sets them anew from state(). Both leave in m_showing
 * the records behind the rows, as the next shift is measured against it.
 */
#include "pages/logs/LogsPage.h"

#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "l10n/AppLocalizations.h"
#include "model/FixedList.h"
#include "pages/logs/LogsActions.h"
#include "pages/logs/LogsRules.h"
#include "pages/shared/ListShift.h"
#include "widgets/IconButton.h"
#include "widgets/LongListBody.h"
#include "widgets/LongListView.h"
#include "widgets/ScreenServices.h"

#include <QPointer>

namespace veskar {

LogsPage::LogsPage(const LogsContext& context, QWidget* parent)
    : LiveListPage(AppState::kLogsCapacity,
          context.selectors.isCurrentPage.get(StateSelectors::PageQuery{PageLabel::logs, nullptr}), context.logsPlace,
          parent),
      m_context(context), m_follower(
                              context.scheduler, context.frame, QStringLiteral("logs"), kWindow,
                              [&providers = context.providers] { return providers.logs.value().list(); },
                              [this](const QList<Log>& latest) { follow(latest); })
{
    setObjectName(QStringLiteral("logsPage"));
    connect(&context.providers.logs, &Watchable::changed, this, [this] { m_follower.changed(); });
    retranslate();
    applyTheme();
}

LogsPage::~LogsPage() = default;

QList<QWidget*> LogsPage::actions()
{
    auto* exportButton = new IconButton(QStringLiteral("download"));
    exportButton->setObjectName(QStringLiteral("exportLogs"));
    exportButton->setTone(IconButton::Tone::primary);
    QPointer<LogsPage> self(this);
    // The button is made without a parent and may outlive the page, so the handler checks a
    // QPointer rather than capturing this.
    connect(exportButton, &IconButton::clicked, exportButton, [self] {
        if (self) {
            self->exportLogs();
        }
    });
    return {exportButton};
}

QCoro::Task<void> LogsPage::exportLogs()
{
    QPointer<LogsPage> self(this);
    QPointer<CommonScaffold> scaffold = CommonScaffold::of(this);
    if (!scaffold) {
        co_return;
    }
    LogsActions& actions = m_context.actions;
    const QString title = appLocalizations().exportLogs();
    auto exporting = actions.exportLogs();
    auto writing = scaffold->loadingRun(std::move(exporting), title);
    const std::optional<bool> saved = co_await std::move(writing);
    if (!self) {
        co_return;
    }
    // An empty result and a false one, which means the user cancelled, both pass without a
    // message.
    if (saved == true) {
        const AppLocalizations& texts = appLocalizations();
        m_context.services.showMessage(this, texts.tip(), texts.exportSuccess());
    }
}

void LogsPage::retranslate()
{
    body().setEmptyText(appLocalizations().nullLogsDesc());
    body().view().setAccessibleName(appLocalizations().lookupKey(QStringLiteral("logs")));
    refresh();
}

void LogsPage::follow(const QList<Log>& latest)
{
    // With serials 1 to 5 shown and 3 to 7 in the latest list, dropped is 2 and freshFrom is 3,
    // the index of serial 6: rows for 7 and 6 come in at the top and two leave the bottom.
    const std::optional<ListShift> shift =
        shiftBetween(m_showing, latest, [](const Log& a, const Log& b) { return a.serial() == b.serial(); });
    if (!shift) {
        refresh();
        return;
    }
    QList<LongListRow> rows;
    qsizetype dropped = shift->dropped;
    if (keywords().isEmpty() && query().isEmpty()) {
        // Every record is shown.
        rows.reserve(latest.size() - shift->freshFrom);
        for (qsizetype i = latest.size() - 1; i >= shift->freshFrom; --i) {
            rows.append(LogsRules::row(latest[i]));
        }
    } else {
        // Counted and made through the view's own filter, over the records that left and came.
        const auto shown = [this](QList<Log> logs) {
            return LogsState{std::move(logs), keywords(), query()}.list();
        };
        // Records the filter hides have no row to remove: if two records left and one of them
        // matched the search, a single row goes.
        dropped = shown(m_showing.first(dropped)).size();
        const QList<Log> fresh = shown(latest.sliced(shift->freshFrom));
        rows.reserve(fresh.size());
        for (auto it = fresh.crbegin(); it != fresh.crend(); ++it) {
            rows.append(LogsRules::row(*it));
        }
    }
    m_showing = latest;
    body().shiftRows(std::move(rows), static_cast<int>(dropped));
}

void LogsPage::refresh()
{
    m_showing = m_follower.shown();
    // The table is updated in place: made anew at every window, it is a large block freed and
    // taken again each time.
    const quint64 current = ++m_view;
    qsizetype used = 0;
    body().setRows(LogsRules::view(state(), [this, current, &used](const Log& log) {
        Kept& kept = m_rows[log.serial()];
        // A view of 0 marks an entry the lookup has just inserted, because m_view is raised before
        // use and so is at least 1 here.
        if (kept.view == 0) {
            kept.row = LogsRules::row(log);
        }
        if (kept.view != current) {
            kept.view = current;
            ++used;
        }
        return kept.row;
    }).rows);
    // A serial is counted once per view, so a smaller count means stale rows: with 100 kept and 40
    // used, 60 go.
    if (used < m_rows.size()) {
        m_rows.removeIf([current](const QHash<quint64, Kept>::iterator& it) { return it->view != current; });
    }
}

}  // namespace veskar
