/*
 * Records a load as start(), perhaps fail(), then finish(), and picks the phase to show from the
 * resulting flags.
 */
#include "widgets/LoadState.h"

namespace veskar {

LoadState::Phase LoadState::phaseOf(bool loading, bool failed, bool empty)
{
    if (loading) {
        return Phase::loading;
    }
    if (failed) {
        return Phase::error;
    }
    return empty ? Phase::empty : Phase::content;
}

void LoadState::start()
{
    m_loading = true;
    m_error.reset();
}

void LoadState::fail(const QString& reason)
{
    // m_loading stays set, so the phase remains loading until finish().
    m_error = reason;
}

void LoadState::finish()
{
    m_loading = false;
}

}  // namespace veskar
