#pragma once

namespace veskar {

class ClashCore;
class ClashService;
class CoreHost;
class HelperAccess;

/// Gives the process's core bridge the application layer it reports to and the helper-service
/// access it starts the core through. Called once at start-up, before the first `clashCore()`.
void setCoreEnvironment(CoreHost* host, HelperAccess* helper);

/// The process's socket transport, or null while none has been created: its users check
/// before use.
ClashService* clashService();

/// The typed facade every other part calls. The first call creates the socket transport too,
/// which binds its server and starts the core without waiting; the core's events go to
/// `clashMessage()`. Throws std::logic_error when the
/// environment has not been set.
ClashCore& clashCore();

/// Drops the facade and the transport; the next `clashCore()` creates them again. Used after
/// the exit clean-up has shut the core down and closed the server.
void releaseClashCore();

}  // namespace veskar
