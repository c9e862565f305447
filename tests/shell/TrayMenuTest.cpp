/*
 * Checks the pure construction of the tray menu from a state and a sign-in flag: which rows
 * appear, what each does, their labels and the command put on the clipboard. Rows are flattened to
 * short texts so that a whole menu can be compared at once. Every build hands out fresh
 * identifiers, and looking one up in another menu finds nothing.
 */
#include "shell/TrayMenu.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

// One row as a short text: its name, then "x" when ticked, "-" when disabled, and what it
// does; separators as "|".
QString row(const TrayMenuItem& item)
{
    // Returned early, as a separator has no name or action worth comparing.
    if (item.kind == TrayMenuItem::Kind::separator) {
        return QStringLiteral("|");
    }
    // Indexed by the numeric value of the action, so the order must match the enumeration. A new
    // or moved action has to be entered here at the same position, or rows get the wrong name, or
    // the read runs past the end.
    static const char* const actions[] = {"none", "show", "toggleStart", "changeMode", "toggleTun", "toggleSystemProxy",
        "toggleAutoLaunch", "copyEnvVar", "exit"};
    QString text = item.name;
    if (item.checked) {
        text += QStringLiteral(" x");
    }
    if (!item.enabled) {
        text += QStringLiteral(" -");
    }
    return text + QStringLiteral(" ") + QLatin1String(actions[static_cast<int>(item.action)]);
}

// Standard strings let a failed comparison print the rows as readable text.
std::vector<std::string> rows(const QList<TrayMenuItem>& items)
{
    std::vector<std::string> out;
    for (const TrayMenuItem& item : items) {
        out.push_back(row(item).toStdString());
    }
    return out;
}

// The fixed switches differ on purpose: tun and autoLaunch on, systemProxy off. A running menu
// therefore shows both ticked and unticked rows, and swapped flags would be noticed.
TrayState state(bool isStart, Mode mode)
{
    TrayState s;
    s.isStart = isStart;
    s.mode = mode;
    s.port = 7890;
    s.tunEnable = true;
    s.systemProxy = false;
    s.autoLaunch = true;
    return s;
}

TEST(TrayMenu, RowsBySignInRunStateAndMode)
{
    struct Case {
        const char* what;
        TrayState state;
        bool signedIn;
        std::vector<std::string> rows;
    };
    // The tun and systemProxy rows, with the separator after them, exist only while running,
    // giving 12 rows against 9 when stopped. Signing out keeps the same rows and ticks but turns
    // every action except exit into show. The autoLaunch and copyEnvVar rows stay enabled even
    // then, while start, the modes, tun and systemProxy are disabled.
    const Case cases[] = {
        {"signed in, stopped, rule", state(false, Mode::rule), true,
            {"show show", "start toggleStart", "|", "mode.rule x changeMode", "mode.global changeMode",
                "autoLaunch x toggleAutoLaunch", "copyEnvVar copyEnvVar", "|", "exit exit"}},
        {"signed in, running, global", state(true, Mode::global), true,
            {"show show", "start x toggleStart", "|", "mode.rule changeMode", "mode.global x changeMode",
                "tun x toggleTun", "systemProxy toggleSystemProxy", "|", "autoLaunch x toggleAutoLaunch",
                "copyEnvVar copyEnvVar", "|", "exit exit"}},
        {"signed in, running, direct: no mode ticked", state(true, Mode::direct), true,
            {"show show", "start x toggleStart", "|", "mode.rule changeMode", "mode.global changeMode",
                "tun x toggleTun", "systemProxy toggleSystemProxy", "|", "autoLaunch x toggleAutoLaunch",
                "copyEnvVar copyEnvVar", "|", "exit exit"}},
        {"signed out, stopped: switches disabled and only show the window", state(false, Mode::rule), false,
            {"show show", "start - show", "|", "mode.rule x - show", "mode.global - show", "autoLaunch x show",
                "copyEnvVar show", "|", "exit exit"}},
        {"signed out, running", state(true, Mode::rule), false,
            {"show show", "start x - show", "|", "mode.rule x - show", "mode.global - show", "tun x - show",
                "systemProxy - show", "|", "autoLaunch x show", "copyEnvVar show", "|", "exit exit"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rows(TrayMenu::build(c.state, c.signedIn)), c.rows) << c.what;
    }
}

TEST(TrayMenu, LabelsComeFromTheCatalogue)
{
    const QList<TrayMenuItem> stopped = TrayMenu::build(state(false, Mode::rule), true);
    const QList<TrayMenuItem> running = TrayMenu::build(state(true, Mode::rule), true);
    EXPECT_EQ(stopped[0].label, QStringLiteral("Show"));
    EXPECT_EQ(stopped[1].label, QStringLiteral("Start"));
    EXPECT_EQ(running[1].label, QStringLiteral("Stop"));
    // Positions count the separator at index 2, so the modes are at 3 and 4, and systemProxy
    // follows tun at 6.
    EXPECT_EQ(running[3].label, QStringLiteral("Rule"));
    EXPECT_EQ(running[4].label, QStringLiteral("Global"));
    EXPECT_EQ(running[6].label, QStringLiteral("System proxy"));
    EXPECT_EQ(running.last().label, QStringLiteral("Exit"));
}

// The command works where it is pasted: PowerShell's own syntax for an environment variable on
// Windows, export in a POSIX shell elsewhere; no line break at the end.
TEST(TrayMenu, ProxyCommandForEachShell)
{
    // The shell is chosen by a flag rather than by the platform, so both forms can be checked on
    // any system.
    EXPECT_EQ(TrayMenu::proxyCommand(1024, true), QStringLiteral("$env:all_proxy=\"http://127.0.0.1:1024\""));
    EXPECT_EQ(TrayMenu::proxyCommand(1024, false), QStringLiteral("export all_proxy=http://127.0.0.1:1024"));
    TrayState s = state(false, Mode::rule);
    s.port = 1024;
    const QList<TrayMenuItem> items = TrayMenu::build(s, true);
    // Looked up by action, since the position of the row depends on whether the state is running.
    const auto copy = std::find_if(items.begin(), items.end(),
        [](const TrayMenuItem& i) { return i.action == TrayAction::copyEnvVar; });
    // Ends the test here if the row is absent, because the iterator is dereferenced below.
    ASSERT_NE(copy, items.end());
#ifdef Q_OS_WIN
    EXPECT_EQ(copy->clipboardText, TrayMenu::proxyCommand(1024, true));
#else
    EXPECT_EQ(copy->clipboardText, TrayMenu::proxyCommand(1024, false));
#endif
}

TEST(TrayMenu, IdentifiersAreNeverReused)
{
    // Both menus come from equal states, so differing identifiers can only result from the
    // building itself. This is what lets a late choice from a replaced menu be recognised as
    // stale.
    const QList<TrayMenuItem> older = TrayMenu::build(state(false, Mode::rule), true);
    const QList<TrayMenuItem> newer = TrayMenu::build(state(false, Mode::rule), true);
    // Covers the separators as well, so they may not share an identifier with a row of the newer
    // menu.
    for (const TrayMenuItem& item : older) {
        EXPECT_EQ(TrayMenu::find(newer, item.id), nullptr);
    }
    // Compares addresses: the result points into the list passed in, so it is valid only as long
    // as that list is.
    EXPECT_EQ(TrayMenu::find(newer, newer[1].id), &newer[1]);
}

}  // namespace
}  // namespace veskar
