/*
 * Builds the tray's rows as plain data from a TrayState and finds them again by identifier. No
 * action runs here: a row only carries what is to be done once it is chosen. Identifiers come from
 * one process-wide counter, so a rebuilt menu shares none with the menu before it. The sign-in
 * answer picks the action of each switch and also disables the start, mode, TUN and system proxy
 * rows.
 */
#include "shell/TrayMenu.h"

#include "l10n/AppLocalizations.h"

#include <QSysInfo>

#include <atomic>

namespace veskar {
namespace {

// The first identifier is 1, apart from the 0 of a default-made row. The atomic increment gives
// concurrent callers different numbers.
int nextId()
{
    static std::atomic<int> last{0};
    return ++last;
}

TrayMenuItem item(TrayMenuItem::Kind kind, const QString& name, const QString& label, TrayAction action)
{
    TrayMenuItem row;
    row.id = nextId();
    row.kind = kind;
    row.name = name;
    row.label = label;
    row.action = action;
    return row;
}

// A separator uses up an identifier too, but find skips it, so it can never be chosen.
TrayMenuItem separator()
{
    TrayMenuItem row = item(TrayMenuItem::Kind::separator, QStringLiteral("separator"), {}, TrayAction::none);
    row.enabled = false;
    return row;
}

}  // namespace

QString TrayMenu::proxyCommand(int port, bool windows)
{
    const QString address = QStringLiteral("http://127.0.0.1:") + QString::number(port);
    // PowerShell sets an environment variable with $env:; "set" would make a shell variable of
    // another name. POSIX shells need export for child programs to see it.
    if (windows) {
        // PowerShell needs the quotes to read the address as a string; the POSIX form below works
        // bare. With port 7890 the address ends in :7890 in both.
        return QStringLiteral("$env:all_proxy=\"") + address + QLatin1Char('"');
    }
    return QStringLiteral("export all_proxy=") + address;
}

QList<TrayMenuItem> TrayMenu::build(const TrayState& state, bool signedIn)
{
    const AppLocalizations& texts = appLocalizations();
    using Kind = TrayMenuItem::Kind;
    // A switch of a signed-out user only brings the window forward.
    const auto gated = [signedIn](TrayAction action) {
        return signedIn ? action : TrayAction::show;
    };

    QList<TrayMenuItem> items;
    items.append(item(Kind::normal, QStringLiteral("show"), texts.show(), TrayAction::show));

    // The label names what a click will do while the tick shows the present state: a running proxy
    // gives a ticked "stop" row.
    TrayMenuItem start = item(Kind::check, QStringLiteral("start"), state.isStart ? texts.stop() : texts.start(),
        gated(TrayAction::toggleStart));
    start.checked = state.isStart;
    start.enabled = signedIn;
    items.append(start);
    items.append(separator());

    for (const Mode mode : {Mode::rule, Mode::global}) {
        const QString name = enumName(mode);
        TrayMenuItem row =
            item(Kind::check, QStringLiteral("mode.") + name, texts.lookupKey(name), gated(TrayAction::changeMode));
        row.mode = mode;
        // At most one of the two rows is ticked; a state in any other mode leaves both clear.
        row.checked = state.mode == mode;
        row.enabled = signedIn;
        items.append(row);
    }

    // While the proxy is stopped, both rows and their separator are left out, so the autoLaunch
    // row directly follows the modes.
    if (state.isStart) {
        TrayMenuItem tun = item(Kind::check, QStringLiteral("tun"), texts.tun(), gated(TrayAction::toggleTun));
        tun.checked = state.tunEnable;
        tun.enabled = signedIn;
        items.append(tun);
        TrayMenuItem systemProxy =
            item(Kind::check, QStringLiteral("systemProxy"), texts.systemProxy(), gated(TrayAction::toggleSystemProxy));
        systemProxy.checked = state.systemProxy;
        systemProxy.enabled = signedIn;
        items.append(systemProxy);
        items.append(separator());
    }

    // This row stays enabled when signed out, so choosing it then brings the window forward.
    TrayMenuItem autoLaunch =
        item(Kind::check, QStringLiteral("autoLaunch"), texts.autoLaunch(), gated(TrayAction::toggleAutoLaunch));
    autoLaunch.checked = state.autoLaunch;
    items.append(autoLaunch);

    TrayMenuItem copy =
        item(Kind::normal, QStringLiteral("copyEnvVar"), texts.copyEnvVar(), gated(TrayAction::copyEnvVar));
    // Filled in even when signed out, but the row's action is then show and the text is not used.
    copy.clipboardText = proxyCommand(state.port, QSysInfo::kernelType() == QLatin1String("winnt"));
    items.append(copy);
    items.append(separator());
    items.append(item(Kind::normal, QStringLiteral("exit"), texts.exit(), TrayAction::exit));
    return items;
}

const TrayMenuItem* TrayMenu::find(const QList<TrayMenuItem>& items, int id)
{
    for (const TrayMenuItem& row : items) {
        if (row.id == id && row.kind != TrayMenuItem::Kind::separator) {
            // The pointer goes into the caller's list and holds only until that list is changed or
            // destroyed.
            return &row;
        }
    }
    return nullptr;
}

}  // namespace veskar
