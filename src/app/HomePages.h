#pragma once

namespace veskar {

class Application;

/// Registers the pages of the home navigation with the application before it starts, made over
/// its areas once it has started, and then each area's named routes: each screen area adds its
/// page and routes here.
void registerHomePages(Application& application);

}  // namespace veskar
