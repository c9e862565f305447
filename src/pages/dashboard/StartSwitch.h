#pragma once

#include <QString>

#include <optional>

namespace veskar {

/// What the start button shows and when a press acts.
///
/// The button flips at once when pressed and the proxy follows a moment later. A press acts
/// only while the shown state agrees with the run and no earlier switch is still under way, so
/// a double press is harmless. When the switch ends, also by failing, the button shows the run
/// as it really is, so a failed start leaves no button that ignores every later press.
class StartSwitch {
public:
    explicit StartSwitch(bool running) : m_shown(running) { }

    bool shownRunning() const { return m_shown; }
    /// A switch was asked for and has not ended yet.
    bool switching() const { return m_switching; }

    /// A press while the run is `running`: the state to switch to, or none when it is ignored.
    std::optional<bool> press(bool running);
    /// The asked switch ended (done or failed): the button shows `running`. True when the
    /// shown state changed.
    bool settle(bool running);
    /// The run changed elsewhere (tray, hotkey, auto-run, exit): shown when no switch of the
    /// button's own is under way. True when the shown state changed.
    bool follow(bool running);

    /// Whether the button is there at all.
    static bool available(bool isInit, bool hasProfile, bool configReady, bool subscriptionDenied);
    /// The running text: "Open Connect" (`openConnect`) until the run time is set, then the time.
    static QString runText(std::optional<qint64> runTimeMs, const QString& openConnect);
    /// The pill's width at animation value `t` (1 running, 0 stopped).
    static double pillWidth(bool shownRunning, double t, double timeWidth, double openWidth, double windowWidth);

private:
    bool m_shown;
    bool m_switching = false;
};

}  // namespace veskar
