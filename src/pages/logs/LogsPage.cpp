#include "pages/logs/LogsPage.h"

#include "l10n/AppLocalizations.h"
#include "model/FixedList.h"
#include "pages/logs/LogsActions.h"
#include "pages/logs/LogsRules.h"
#include "state/StateProviders.h"
#include "state/StateSelectors.h"
#include "widgets/IconButton.h"
#include "widgets/LongListBody.h"
#include "widgets/LongListView.h"

#include <QPointer>

namespace veskar {

LogsPage::LogsPage(const LogsContext& context, QWidget* parent)
    : LiveListPage(AppState::kLogsCapacity,
          context.selectors.isCurrentPage.get(StateSelectors::PageQuery{PageLabel::logs, nullptr}), parent),
      m_context(context), m_follower(
                              context.scheduler, context.frame, QStringLiteral("logs"), kWindow,
                              [&providers = context.providers] { return providers.logs.value().list(); },
                              [this](const QList<Log>&) { refresh(); })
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
    if (saved == true) {
        const AppLocalizations& texts = appLocalizations();
        actions.showMessage(texts.tip(), texts.exportSuccess());
    }
}

void LogsPage::retranslate()
{
    body().setEmptyText(appLocalizations().nullLogsDesc());
    refresh();
}

void LogsPage::refresh()
{
    QHash<quint64, LongListRow> made;
    made.reserve(m_rows.size());
    body().setRows(LogsRules::view(state(), [this, &made](const Log& log) {
        const auto kept = m_rows.constFind(log.serial());
        return *made.insert(log.serial(), kept != m_rows.cend() ? *kept : LogsRules::row(log));
    }).rows);
    m_rows = std::move(made);
}

}  // namespace veskar
