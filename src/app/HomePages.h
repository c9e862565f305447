#pragma once

namespace veskar {

class Application;

/// Registers the pages of the home navigation with the application before it starts: each
/// screen area adds its page here.
void registerHomePages(Application& application);

}  // namespace veskar
