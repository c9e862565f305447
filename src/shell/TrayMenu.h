#pragma once

#include "model/Enums.h"
#include "model/TrayState.h"

#include <QList>
#include <QString>

namespace veskar {

/// What choosing a tray menu item does.
enum class TrayAction {
    none,  ///< separators
    show,  ///< bring the window forward
    toggleStart,
    changeMode,  ///< to the item's `mode`
    toggleTun,
    toggleSystemProxy,
    toggleAutoLaunch,
    copyEnvVar,  ///< put `clipboardText` on the clipboard
    exit,
};

/// One row of the tray menu, as plain data.
struct TrayMenuItem {
    enum class Kind { normal, check, separator };

    /// Unique within the process: a choice reported for an older menu finds nothing.
    int id = 0;
    Kind kind = Kind::normal;
    QString label;
    bool checked = false;
    bool enabled = true;
    TrayAction action = TrayAction::none;
    Mode mode = Mode::rule;
    QString clipboardText;
    /// A name tests and the menu widget use to find the row.
    QString name;
};

/// The tray menu built from the tray state: show, start or stop, the outbound modes, TUN and
/// the system proxy while the proxy runs, start with the system, the proxy command and exit.
/// Without a signed-in panel user the switches only bring the window forward.
namespace TrayMenu {
QList<TrayMenuItem> build(const TrayState& state, bool signedIn);
/// The command that routes a terminal's programs through the mixed port, in the form of this
/// system's shell: PowerShell on Windows, a POSIX shell elsewhere.
QString proxyCommand(int port, bool windows);
/// The item of `items` with this identifier, if any.
const TrayMenuItem* find(const QList<TrayMenuItem>& items, int id);
}  // namespace TrayMenu

}  // namespace veskar
