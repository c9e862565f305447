#pragma once

#include "control/Selector.h"
#include "model/Enums.h"
#include "widgets/LongListRow.h"

#include <memory>
#include <optional>

namespace veskar {

class AfterFrame;
class ConnectionsActions;
class Scheduler;
class ScreenServices;
class StateProviders;
class StateSelectors;

/// What the connections and requests views work with; everything outlives the views.
struct ConnectionsContext {
    ScreenServices& services;
    ConnectionsActions& actions;
    /// The requests list and the current page.
    StateProviders& providers;
    StateSelectors& selectors;
    /// The pause between two reads of the open connections, and the request list's windows.
    Scheduler& scheduler;
    AfterFrame& frame;
    /// Where the last requests view left its list, for the next one (none: the newest end).
    std::shared_ptr<std::optional<LongListPlace>> requestsPlace = std::make_shared<std::optional<LongListPlace>>();
};

}  // namespace veskar

namespace veskar {

/// What tells whether the view is the home navigation's current page.
std::shared_ptr<Selector<bool>> currentPageOf(const ConnectionsContext& context, PageLabel label);

}  // namespace veskar
