#pragma once

#include "control/LiveListFollower.h"
#include "model/LogsState.h"
#include "pages/logs/LogsContext.h"
#include "pages/shared/LiveListPage.h"
#include "widgets/LongListRow.h"

#include <QCoro/QCoroTask>
#include <QHash>

#include <chrono>

namespace veskar {

/// The log records collected since the start, the newest at the top, following the
/// application's bounded log list at most once per window: each with its text, its time and its
/// level as a keyword chip. While it is the current page of the home navigation it puts the
/// export action and the search into the home scaffold.
class LogsPage : public LiveListPage {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kWindow{300};

    explicit LogsPage(const LogsContext& context, QWidget* parent = nullptr);
    ~LogsPage() override;

    QList<QWidget*> actions() override;

    LogsState state() const { return {m_follower.shown(), keywords(), query()}; }
    /// The export action: under the scaffold's loading bar, then a message on success.
    QCoro::Task<void> exportLogs();

protected:
    void retranslate() override;
    void refresh() override;

private:
    /// Takes the list handed over: the rows of the records that left go from the bottom, those
    /// of the new records come in at the top, and the rows between stay as they are.
    void follow(const QList<Log>& latest);

    const LogsContext& m_context;
    LiveListFollower<Log> m_follower;
    /// The rows of the records shown, by serial: a record never changes, and its time text
    /// costs a trip through the time zone.
    struct Kept {
        LongListRow row;
        /// The view that last showed the row.
        quint64 view = 0;
    };
    QHash<quint64, Kept> m_rows;
    quint64 m_view = 0;
    /// The records the rows shown were made from (the search and keywords left aside).
    QList<Log> m_showing;
};

}  // namespace veskar
