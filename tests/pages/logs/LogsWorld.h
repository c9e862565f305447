#pragma once

#include "fakes/FakeAfterFrame.h"
#include "fakes/FakeScreenServices.h"
#include "pages/logs/LogsActions.h"
#include "pages/logs/LogsContext.h"
#include "support/StateFixture.h"

#include <QStringList>

namespace veskar {

/// An export that answers as the test says (saved, cancelled, or failed with a text).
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

    bool saved = true;
    std::optional<QString> failure;
    int exports = 0;
};

/// The logs area over a store on a fake clock and frames the test draws.
struct LogsWorld {
    LogsWorld() : context{services, actions, *state.providers, *state.selectors, state.scheduler, frame} { }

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
    /// The message dialogs shown, each as "title: text".
    QStringList messages() const
    {
        QStringList out;
        for (const auto& [title, text] : services.messages) {
            out.append(title + u": " + text);
        }
        return out;
    }

    FakeScreenServices services;
    LogsContext context;
};

}  // namespace veskar
