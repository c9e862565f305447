/*
 * Tests three small pieces that stand between the application and something else: panel keys and
 * the preference store, a desktop layer made on first use, and the message from a later start to
 * the running instance. The first two work over fakes or a temporary folder. The third needs a
 * second thread, because one side has to answer while the other waits.
 */
#include "app/DeferredDesktop.h"
#include "app/InstanceHandover.h"
#include "app/StorePanelPreferences.h"
#include "control/Preferences.h"
#include "fakes/FakeDesktopServices.h"
#include "fakes/FakeSecretStore.h"
#include "support/AwaitTask.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(StorePanelPreferencesTest, StoredKeysReachTheStoreUnderTheirOwnNames)
{
    QTemporaryDir dir;
    FakeSecretStore secrets;
    Preferences preferences(
        Preferences::Settings{dir.filePath(QStringLiteral("shared_preferences.json")), QStringLiteral("tolmir"), {}},
        secrets);
    // Both sides get the same word. It is part of the stored key form, so the adapter can
    // recognise the store's keys and take the plain name out of them.
    StorePanelPreferences panel(preferences, QStringLiteral("tolmir"));
    const QString stored = Preferences::key(QStringLiteral("last_good_host"), QStringLiteral("tolmir"));
    struct Case {
        QString key;
        QString name;
    };
    // Only a key in the store's own form is shortened. "plain" and "x::other" come back unchanged,
    // the latter although it looks like a prefixed key.
    for (const Case& c :
        {Case{stored, QStringLiteral("last_good_host")}, Case{QStringLiteral("plain"), QStringLiteral("plain")},
            Case{QStringLiteral("x::other"), QStringLiteral("x::other")}}) {
        EXPECT_EQ(panel.nameOf(c.key), c.name) << c.key.toStdString();
    }
    EXPECT_TRUE(awaitTask(panel.setString(stored, QStringLiteral("http://127.0.0.1:9"))));
    // Written once, under the store's own key form, and read back through either side.
    EXPECT_EQ(preferences.getString(QStringLiteral("last_good_host")), QStringLiteral("http://127.0.0.1:9"));
    EXPECT_EQ(panel.getString(stored), QStringLiteral("http://127.0.0.1:9"));
    // A key that was never stored gives no value, which differs from an empty string.
    EXPECT_EQ(panel.getString(Preferences::key(QStringLiteral("missing"), QStringLiteral("tolmir"))), std::nullopt);
}

// Whichever call of the controller comes first makes the desktop layer, once, and every call
// reaches that one layer.
TEST(DeferredDesktopTest, TheFirstCallMakesTheLayerOnceAndEveryCallReachesIt)
{
    struct Case {
        const char* first;
        std::function<void(DesktopServices&)> call;
    };
    const std::vector<Case> cases = {
        {"tray",
            [](DesktopServices& d) {
                d.updateTray(TrayState{});
            }},
        {"start-up entry",
            [](DesktopServices& d) {
                d.updateAutoLaunch(true);
            }},
        {"system proxy",
            [](DesktopServices& d) {
                EXPECT_TRUE(awaitTask(d.stopSystemProxy()));
            }},
        {"update check",
            [](DesktopServices& d) {
                d.autoCheckUpdate();
            }},
    };
    for (const Case& c : cases) {
        // A new layer and counter for each case, so the counts start at zero. Both are declared
        // before the wrapper because its factory refers to them.
        FakeDesktopServices layer;
        int made = 0;
        DeferredDesktop desktop([&]() -> DesktopServices& {
            ++made;
            return layer;
        });
        EXPECT_EQ(made, 0) << c.first;
        c.call(desktop);
        EXPECT_EQ(made, 1) << c.first;
        // All four calls are made again after the case's own first call. The last auto-launch
        // value is therefore false even where the case began with true, and the proxy and update
        // counts are checked as at least 1 because one case adds a call of its own.
        desktop.updateTray(TrayState{});
        desktop.updateAutoLaunch(false);
        EXPECT_TRUE(awaitTask(desktop.stopSystemProxy()));
        desktop.autoCheckUpdate();
        EXPECT_EQ(made, 1) << c.first;
        EXPECT_FALSE(layer.trays.empty()) << c.first;
        EXPECT_EQ(layer.autoLaunch, false) << c.first;
        EXPECT_GE(layer.systemProxyStops, 1) << c.first;
        EXPECT_GE(layer.updateChecks, 1) << c.first;
    }
}

TEST(InstanceHandoverTest, ALaterStartAsksTheRunningInstanceToShowItself)
{
    QTemporaryDir dir;
    const QString lockPath = dir.filePath(QStringLiteral("app.lock"));
    InstanceHandover running(lockPath);
    int shown = 0;
    ASSERT_TRUE(running.listen([&shown] { ++shown; }));

    // The later start runs in a thread of its own here, as it would in a process of its own,
    // so the running instance's event loop can answer it.
    InstanceHandover later(lockPath);
    bool answered = false;
    std::thread starter([&] { answered = later.handOver(); });
    // Polling keeps this thread's event loop turning, which lets the running instance answer.
    // Joining first would block that loop.
    EXPECT_TRUE(waitUntil([&shown] { return shown == 1; }, 5000));
    starter.join();
    // Written by the other thread, so it is read only after the join.
    EXPECT_TRUE(answered);

    // Another home folder is another instance: nobody answers there.
    InstanceHandover elsewhere(dir.filePath(QStringLiteral("other.lock")));
    // The server name follows from the lock path, so a different path leads to a different name.
    EXPECT_NE(elsewhere.serverName(), running.serverName());
    EXPECT_FALSE(elsewhere.handOver());
    EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace veskar
