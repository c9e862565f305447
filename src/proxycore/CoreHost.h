#pragma once

#include <QString>

namespace veskar {

/// What the core bridge needs from the application's control layer. The bridge sits
/// below that layer, so the application wires an implementation in at start-up.
class CoreHost {
public:
    virtual ~CoreHost() = default;
    /// Adds a line to the application log.
    virtual void log(const QString& text) = 0;
    /// Shows a short message to the user.
    virtual void showNotifier(const QString& text) = 0;
    /// The core was lost: start it again, initialise it, re-apply the current profile and
    /// resume the proxy run if it was running.
    virtual void restartCore() = 0;
    /// The application cannot go on: show the error and end the process with a non-zero code.
    virtual void fatalError(const QString& text) = 0;
};

}  // namespace veskar
