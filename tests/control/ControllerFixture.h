#pragma once

#include "base/AppPath.h"
#include "base/DownloadClient.h"
#include "control/AppController.h"
#include "control/Debouncer.h"
#include "fakes/AwaitTask.h"
#include "fakes/FakeAccountSync.h"
#include "fakes/FakeAppDialogs.h"
#include "fakes/FakeAppWindow.h"
#include "fakes/FakeDesktopServices.h"
#include "fakes/FakeLoadingIndicator.h"
#include "fakes/FakeWindowsHelper.h"
#include "fakes/ScriptedCore.h"
#include "proxycore/ClashCore.h"
#include "proxycore/CoreConfigStatus.h"
#include "proxycore/ProfileFiles.h"
#include "support/StateFixture.h"

#include <QDir>
#include <QFile>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace veskar {

/// A node of the given name, as the groups the tests set list them.
inline Proxy node(const QString& name)
{
    Proxy p;
    p.name = name;
    p.type = QStringLiteral("Shadowsocks");
    return p;
}

/// The controller over a scripted in-process core, a fake clock and fakes of every layer
/// above it. The proxies reply holds the groups GLOBAL (DIRECT, Proxy, HK-01) and Proxy
/// (HK-01, JP-01).
struct ControllerFixture : StateFixture {
    explicit ControllerFixture(const HomeNavigation* navigation = nullptr)
        : StateFixture(navigation), paths(sources()), core(transport, paths, scheduler.clock(), nullptr),
          download([] { return QStringLiteral("ua"); }),
          profileFiles(
              paths, [this](QString) -> QCoro::Task<QString> { co_return QString(coreObjection); }, download,
              scheduler.clock(), nullptr, ProfileFiles::Settings{}),
          debouncer(scheduler), status(scheduler.clock()),
          controller(AppController::Services{&state, providers.get(), selectors.get(), &core, nullptr, &profileFiles,
                         &debouncer, &status, &helper, &dialogs, &loading, &window, &desktop, &account, &paths},
              AppController::Settings{})
    {
        state.attachCore(&core);
        transport.answer("getProxies", proxiesReply().dump());
    }

    /// Work the test left running ends before the controller and the core go: a request still
    /// waiting for the core, and a reply decoded on a background worker, whose answer resumes
    /// the controller (an apply started by a change of the current profile is not awaited by
    /// the test that made the change). Idle means idle twice in a row: an answer delivered by
    /// the event loop can start the next request.
    ~ControllerFixture()
    {
        int idleRounds = 0;
        waitUntil(
            [this, &idleRounds] {
                QCoreApplication::processEvents();
                const bool idle =
                    transport.pendingCount() == 0 && QThreadPool::globalInstance()->activeThreadCount() == 0;
                idleRounds = idle ? idleRounds + 1 : 0;
                return idleRounds >= 2;
            },
            2000);
        QCoreApplication::processEvents();
    }

    AppPath::Sources sources() const
    {
        AppPath::Sources s;
        s.appSupportDir = dir.filePath(QStringLiteral("support"));
        return s;
    }

    static nlohmann::json proxiesReply()
    {
        nlohmann::json reply{
            {"GLOBAL", {{"type", "Selector"}, {"all", {"DIRECT", "Proxy", "HK-01"}}, {"now", "DIRECT"}}},
            {"Proxy", {{"type", "Selector"}, {"all", {"HK-01", "JP-01"}}, {"now", "HK-01"}}},
            {"HK-01", {{"type", "Shadowsocks"}}}, {"JP-01", {{"type", "Shadowsocks"}}},
            {"DIRECT", {{"type", "Direct"}}}};
        for (auto& [name, entry] : reply.items()) {
            entry["name"] = name;
        }
        return reply;
    }

    /// A current profile with a file on disk.
    void useProfile(const QString& id = QStringLiteral("p1"))
    {
        QDir().mkpath(paths.profilesPath());
        QFile file(paths.getProfilePath(id));
        file.open(QIODevice::WriteOnly);
        file.write("proxies: []\n");
        file.close();
        providers->profiles.setProfile(profile(id));
        providers->currentProfileId.set(id);
    }

    void setTun(bool on)
    {
        providers->patchClashConfig.update([on](const ClashConfig& c) -> std::optional<ClashConfig> {
            ClashConfig next = c;
            next.tun.enable = on;
            return next;
        });
    }

    /// Moves the fake clock and lets the event loop carry what the timers started.
    void advance(std::chrono::milliseconds by)
    {
        scheduler.advance(by);
        QCoreApplication::processEvents();
    }

    /// An apply whose waits run on the fake clock: the clock moves on until the apply ended.
    void applyMovingTheClock(bool silence)
    {
        bool done = false;
        auto run = [](AppController& c, bool s, bool& d) -> QCoro::Task<void> {
            co_await c.applyProfile(s);
            d = true;
        }(controller, silence, done);
        for (int i = 0; i < 100 && !done; ++i) {
            advance(std::chrono::milliseconds(500));
            waitUntil([&] { return done; }, 50);
        }
        ASSERT_TRUE(done);
    }

    AppPath paths;
    ScriptedCore transport;
    ClashCore core;
    DownloadClient download;
    /// What the core says of every profile text it checks; empty: it takes them.
    QString coreObjection;
    ProfileFiles profileFiles;
    Debouncer debouncer;
    CoreConfigStatusNotifier status;
    FakeWindowsHelper helper;
    FakeAppDialogs dialogs;
    FakeLoadingIndicator loading;
    FakeAppWindow window;
    FakeDesktopServices desktop;
    FakeAccountSync account;
    AppController controller;
};

}  // namespace veskar
