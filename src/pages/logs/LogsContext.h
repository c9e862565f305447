#pragma once

#include "widgets/LongListRow.h"

#include <memory>
#include <optional>

namespace veskar {

class AfterFrame;
class LogsActions;
class ScreenServices;
class Scheduler;
class StateProviders;
class StateSelectors;

/// What the logs view works with; everything outlives the view.
struct LogsContext {
    ScreenServices& services;
    LogsActions& actions;
    /// The log records and the current page.
    StateProviders& providers;
    StateSelectors& selectors;
    /// The log list's windows.
    Scheduler& scheduler;
    AfterFrame& frame;
    /// Where the last logs view left its list, for the next one (none: the newest end).
    std::shared_ptr<std::optional<LongListPlace>> logsPlace = std::make_shared<std::optional<LongListPlace>>();
};

}  // namespace veskar
