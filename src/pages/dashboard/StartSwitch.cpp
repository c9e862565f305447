/*
 * Keeps the shown state and a flag for a switch under way. press() flips the state and raises the
 * flag, settle() takes over the real run and drops it, and follow() does nothing while it is up.
 * An accepted press therefore needs a settle() after it, or later presses stay ignored.
 */
#include "pages/dashboard/StartSwitch.h"

#include "control/ElapsedTimeText.h"

#include <algorithm>

namespace veskar {

std::optional<bool> StartSwitch::press(bool running)
{
    if (m_switching || m_shown != running) {
        return std::nullopt;
    }
    m_shown = !m_shown;
    m_switching = true;
    return m_shown;
}

bool StartSwitch::settle(bool running)
{
    m_switching = false;
    const bool changed = m_shown != running;
    m_shown = running;
    return changed;
}

bool StartSwitch::follow(bool running)
{
    if (m_switching || m_shown == running) {
        return false;
    }
    m_shown = running;
    return true;
}

bool StartSwitch::available(bool isInit, bool hasProfile, bool configReady, bool subscriptionDenied)
{
    return isInit && hasProfile && configReady && !subscriptionDenied;
}

QString StartSwitch::runText(std::optional<qint64> runTimeMs, const QString& openConnect)
{
    return runTimeMs ? ElapsedTimeText::clockText(*runTimeMs) : openConnect;
}

double StartSwitch::pillWidth(bool shownRunning, double t, double timeWidth, double openWidth, double windowWidth)
{
    // A flip from rest finds `t` at the old end, so the width drops to 90 and grows from there.
    // With timeWidth 144 and `t` 1 it is 90 + 129.6 = 219.6; a window 200 wide caps it at 160, and
    // in one 100 wide the least of 90 wins over the cap of 80.
    constexpr double least = 90;
    const double grown = shownRunning ? least + 0.9 * timeWidth * t : least + 0.9 * openWidth * (1 - t);
    return std::max(least, std::min(grown, 0.8 * windowWidth));
}

}  // namespace veskar
