#pragma once

#include <QString>

namespace veskar {

class Log;
struct Connection;
struct Delay;
struct ExternalProvider;

/// What the core event relay needs of the application's state and controller. The relay sits
/// below them, so the application wires an implementation in.
class ClashManagerHost {
public:
    virtual ~ClashManagerHost() = default;
    /// Appends to the logs list (1000 entries, the oldest dropped).
    virtual void addLog(const Log& log) = 0;
    /// Shows a short message.
    virtual void showNotifier(const QString& text) = 0;
    /// Stores a delay result at once.
    virtual void setDelay(const Delay& delay) = 0;
    /// Asks for a group refresh (itself debounced by the controller).
    virtual void updateGroupsDebounce() = 0;
    /// Appends to the requests list (1000 entries, the oldest dropped).
    virtual void addRequest(const Connection& connection) = 0;
    /// Replaces the provider of the same name in the providers list, if there is one.
    virtual void setProvider(const ExternalProvider& provider) = 0;
    /// The current profile changed: clear the delays and apply it.
    virtual void handleChangeProfile() = 0;
    /// The core-settings selection changed: apply it after the controller's debounce.
    virtual void updateClashConfigDebounce() = 0;
};

}  // namespace veskar
