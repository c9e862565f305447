#pragma once

#include <QString>

#include <optional>

namespace veskar {

/// Where a screen that loads panel data stands: whether a load is under way and what the last
/// one failed with. The screen keeps its data; this keeps only the load's outcome.
class LoadState {
public:
    /// What the screen shows, in this order of precedence: a load under way hides an earlier
    /// failure, a failure hides old data, and data that is there but empty shows the empty text.
    enum class Phase { loading, error, empty, content };
    static Phase phaseOf(bool loading, bool failed, bool empty);

    /// `loading`: whether the screen starts with a load under way.
    explicit LoadState(bool loading = true) : m_loading(loading) { }

    /// A load begins: the screen shows loading and forgets the last failure.
    void start();
    /// The failure of the load under way, kept to be shown once it has ended; empty when the
    /// panel gave no reason.
    void fail(const QString& reason);
    /// The load ends, with the failure it recorded, if any.
    void finish();
    /// The failure is no longer shown (data came in by another way).
    void clearError() { m_error.reset(); }

    bool isLoading() const { return m_loading; }
    bool hasFailed() const { return m_error.has_value(); }
    /// The recorded failure's reason, none after a load without one.
    const std::optional<QString>& error() const { return m_error; }
    /// What to show, given whether the data loaded so far is empty.
    Phase phase(bool empty) const { return phaseOf(m_loading, hasFailed(), empty); }

private:
    bool m_loading;
    std::optional<QString> m_error;
};

}  // namespace veskar
