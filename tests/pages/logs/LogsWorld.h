#pragma once

#include "fakes/FakeAfterFrame.h"
#include "pages/logs/LogsActions.h"
#include "pages/logs/LogsContext.h"
#include "support/StateFixture.h"

#include <QStringList>

namespace veskar {

/// An export that answers as the test says (saved, cancelled, or failed with a text) and the
/// messages shown.
class FakeLogsActions final : public LogsActions {
public:
    QCoro::Task<bool> exportLogs() override
    {
        ++exports;
        if (failure) {
            throw std::runtime_error(failure->toStdString());
        }
        co_return saved;
    }
    void showMessage(const QString& title, const QString& text) override { messages.append(title + u": " + text); }

    bool saved = true;
    std::optional<QString> failure;
    int exports = 0;
    QStringList messages;
};

/// The logs area over a store on a fake clock and frames the test draws.
struct LogsWorld {
    LogsWorld() : context{actions, *state.providers, *state.selectors, state.scheduler, frame} { }

    /// Adds records and lets the view take them (one window, one frame).
    void addAndShow(const QList<Log>& logs)
    {
        for (const Log& log : logs) {
            state.providers->logs.add(log);
        }
        state.scheduler.advance(std::chrono::milliseconds(300));
        frame.drawFrame();
    }

    StateFixture state;
    FakeLogsActions actions;
    FakeAfterFrame frame;
    LogsContext context;
};

}  // namespace veskar
