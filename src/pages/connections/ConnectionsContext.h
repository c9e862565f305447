#pragma once

#include "model/Enums.h"
#include "state/Selector.h"

#include <memory>

namespace veskar {

class AfterFrame;
class ConnectionsActions;
class Scheduler;
class StateProviders;
class StateSelectors;

/// Where a live view is shown: as a page of the home navigation, which puts its actions and
/// search into the home scaffold while it is the current page, or on its own (a side sheet or
/// a pushed page from the tools page's "More" entries), where it puts them into the scaffold
/// around it whenever it is shown.
enum class LivePagePlacement { navigation, more };

/// What the connections and requests views work with; everything outlives the views.
struct ConnectionsContext {
    ConnectionsActions& actions;
    /// The requests list and the current page.
    StateProviders& providers;
    StateSelectors& selectors;
    /// The pause between two reads of the open connections, and the request list's windows.
    Scheduler& scheduler;
    AfterFrame& frame;
};

}  // namespace veskar

namespace veskar {

/// What tells a view of the navigation whether it is the current page; none for a view shown
/// on its own.
std::shared_ptr<Selector<bool>> currentPageOf(const ConnectionsContext& context, PageLabel label,
    LivePagePlacement placement);

}  // namespace veskar
