#pragma once

#include "model/LogsState.h"
#include "pages/logs/LogsContext.h"
#include "state/LiveListFollower.h"
#include "state/Selector.h"
#include "widgets/PageMixin.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <chrono>
#include <memory>

namespace veskar {

class LongListBody;

/// The log records collected since the start, the newest at the top, following the
/// application's bounded log list at most once per window: each with its text, its time and its
/// level as a keyword chip. While it is the current page of the home navigation it puts the
/// export action and the search into the home scaffold.
class LogsPage : public Themed<QWidget>, public PageMixin {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kWindow{300};

    explicit LogsPage(const LogsContext& context, QWidget* parent = nullptr);
    ~LogsPage() override;

    QList<QWidget*> actions() override;
    CommonScaffold::SearchHandler onSearch() override;
    CommonScaffold::KeywordsHandler onKeywordsUpdate() override;

    const LogsState& state() const { return m_state; }
    LongListBody& body() const { return *m_body; }
    /// The export action: under the scaffold's loading bar, then a message on success.
    QCoro::Task<void> exportLogs();

protected:
    void retranslate() override;

private:
    void setState(LogsState state);
    void refresh();

    const LogsContext& m_context;
    LogsState m_state;
    LongListBody* m_body;
    LiveListFollower<Log> m_follower;
    std::shared_ptr<Selector<bool>> m_isCurrent;
};

}  // namespace veskar
