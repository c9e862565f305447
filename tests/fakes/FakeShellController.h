/*
 * Turns what the shell asks of its controller into data a test can compare. Operations append to
 * one shared list, so the order between different operations shows as well as their number; they
 * have no other effect, so nothing is saved, hidden or closed. Window geometry is the exception:
 * an update is applied to the stored value, which the next read returns.
 */
#pragma once

#include "shell/ShellController.h"

#include <QStringList>

namespace veskar {

/// Records the controller operations the shell starts, by name ("updateStart",
/// "changeMode:global", ...), with the log lines and toasts apart. The window geometry is a
/// plain field.
class FakeShellController final : public ShellController {
public:
    void updateStart() override { calls << QStringLiteral("updateStart"); }
    void updateVisible() override { calls << QStringLiteral("updateVisible"); }
    void updateMode() override { calls << QStringLiteral("updateMode"); }
    void changeMode(Mode mode) override { calls << QStringLiteral("changeMode:") + enumName(mode); }
    void updateSystemProxy() override { calls << QStringLiteral("updateSystemProxy"); }
    void updateTun() override { calls << QStringLiteral("updateTun"); }
    void updateAutoLaunch() override { calls << QStringLiteral("updateAutoLaunch"); }
    void updateTray() override { calls << QStringLiteral("updateTray"); }
    void handleBackOrExit() override { calls << QStringLiteral("handleBackOrExit"); }
    void handleExit() override { calls << QStringLiteral("handleExit"); }
    void savePreferences() override { calls << QStringLiteral("savePreferences"); }
    // Recorded at once with no timer, so three quick calls leave three entries.
    void savePreferencesDebounce() override { calls << QStringLiteral("savePreferencesDebounce"); }
    void updateBrightness(Brightness brightness) override
    {
        calls << QStringLiteral("updateBrightness:") + enumName(brightness);
    }

    WindowProps windowProps() const override { return props; }
    void updateWindowProps(const std::function<WindowProps(const WindowProps&)>& change) override
    {
        // The callback gets the current geometry and returns the whole replacement. The counter
        // below rises even when the two are equal, so it counts writes, not changes.
        props = change(props);
        ++propsWrites;
    }

    void log(const QString& line) override { logs << line; }
    void showNotifier(const QString& text) override { toasts << text; }

    QStringList calls;
    QStringList logs;
    QStringList toasts;
    WindowProps props;
    int propsWrites = 0;
};

}  // namespace veskar
