#pragma once

namespace veskar {

class AfterFrame;
class LogsActions;
class Scheduler;
class StateProviders;
class StateSelectors;

/// What the logs view works with; everything outlives the view.
struct LogsContext {
    LogsActions& actions;
    /// The log records and the current page.
    StateProviders& providers;
    StateSelectors& selectors;
    /// The log list's windows.
    Scheduler& scheduler;
    AfterFrame& frame;
};

}  // namespace veskar
