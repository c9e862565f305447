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
#include <QVBoxLayout>

namespace veskar {

LogsPage::LogsPage(const LogsContext& context, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context), m_body(new LongListBody(AppState::kLogsCapacity, this)),
      m_follower(
          context.scheduler, context.frame, QStringLiteral("logs"), kWindow,
          [&providers = context.providers] { return providers.logs.value().list(); },
          [this](const QList<Log>& logs) {
              LogsState next = m_state;
              next.logs = logs;
              setState(std::move(next));
          })
{
    setObjectName(QStringLiteral("logsPage"));
    m_state.logs = m_follower.shown();
    connect(&context.providers.logs, &Watchable::changed, this, [this] { m_follower.changed(); });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_body);
    connect(&m_body->view(), &LongListView::chipClicked, this, [this](const QString&, const QString& chip) {
        if (CommonScaffold* scaffold = CommonScaffold::of(this)) {
            scaffold->addKeyword(chip);
        }
    });

    m_isCurrent = context.selectors.isCurrentPage.get(StateSelectors::PageQuery{PageLabel::logs, nullptr});
    connect(m_isCurrent.get(), &Watchable::changed, this, [this] {
        if (m_isCurrent->value()) {
            initPageState(this);
        }
    });
    if (m_isCurrent->value()) {
        initPageState(this);
    }
    retranslate();
    applyTheme();
    refresh();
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

CommonScaffold::SearchHandler LogsPage::onSearch()
{
    return [self = QPointer<LogsPage>(this)](const QString& query) {
        if (self) {
            LogsState next = self->m_state;
            next.query = query;
            self->setState(std::move(next));
        }
    };
}

CommonScaffold::KeywordsHandler LogsPage::onKeywordsUpdate()
{
    return [self = QPointer<LogsPage>(this)](const QStringList& keywords) {
        if (self) {
            LogsState next = self->m_state;
            next.keywords = keywords;
            self->setState(std::move(next));
        }
    };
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
    m_body->setEmptyText(appLocalizations().nullLogsDesc());
}

void LogsPage::setState(LogsState state)
{
    if (state == m_state) {
        return;
    }
    m_state = std::move(state);
    refresh();
}

void LogsPage::refresh()
{
    m_body->setRows(LogsRules::view(m_state).rows);
}

}  // namespace veskar
