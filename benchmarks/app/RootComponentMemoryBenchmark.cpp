// A component figure, not the program users run: the resident memory of the application's root
// built inside this process (without the program's `main`), signed in with the managed
// subscription's profile applied in the core, after 10 s of rest, on a private Xvfb screen, over
// the real development panel and the real stand-in core (both child processes, not counted), in
// a network namespace with only the loopback device. scripts/startup-symbols.sh records the
// functions it runs; the user-facing figure is app_memory_benchmark's.
#include "AppBenchmarkSupport.h"
#include "app/Application.h"
#include "app/HeapSettings.h"
#include "app/HomePages.h"
#include "fakes/FakeSecretStore.h"
#include "pages/auth/AppRootShell.h"
#include "panel/AppFlowController.h"
#include "panel/SubscriptionUpdateNotifier.h"
#include "support/AwaitTask.h"
#include "support/DevPanelProcess.h"
#include "widgets/VeskarStyle.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace veskar;

namespace {

/// A line of /proc/self/status in kibibytes ("VmRSS"), or -1.
long statusKiB(const char* field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

/// Whether a shared library whose name contains `part` is mapped into this process.
bool mapped(const char* part)
{
    QFile file(QStringLiteral("/proc/self/maps"));
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(part);
}

void signedInAtRest(benchmark::State& state)
{
    test::DevPanelProcess panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED),
        QString());
    QTemporaryDir home;
    FakeSecretStore secrets;
    if (!panel.isReady() || !home.isValid()) {
        state.SkipWithError("the development panel did not start");
        return;
    }
    for (auto _ : state) {
        Application::Options o;
        o.homeDir = home.path();
        o.configSources = QStringList{panel.text("config")};
        o.timeEndpoint = panel.text("time");
        o.corePath = QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE);
        o.secrets = &secrets;
        o.useHelperService = false;
        o.useDesktop = false;
        Application app(o);
        if (app.takeInstanceLock()) {
            state.SkipWithError("the instance lock was taken");
            return;
        }
        registerHomePages(app);
        auto starting = app.start();
        AppRootShell* root = nullptr;
        const bool signedOut = waitUntil(
            [&] {
                root = app.window() ? &app.rootShell() : nullptr;
                return root && root->view().content == RootView::Content::auth;
            },
            60000);
        if (!signedOut) {
            state.SkipWithError("the sign-in page did not show");
            return;
        }
        try {
            const test::DevPanelProcess::Account user = panel.account();
            awaitTask(app.flow().login(user.email, user.password));
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        const bool synced = waitUntil(
            [&] {
                return root->view().content == RootView::Content::home &&
                    app.subscriptionSync().value().initialSyncCompleted && !root->view().firstSync;
            },
            60000);
        if (!synced) {
            state.SkipWithError("the managed subscription was not applied");
            return;
        }
        // What the screens let go while the waits above polled outside any event loop is deleted
        // now, as the application's own loop deletes it when control returns to it (a rest loop
        // of its own would not: Qt deletes only when a loop returns to the level it was let go at).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // At rest: only the application's own timers run.
        QEventLoop rest;
        QTimer::singleShot(10000, &rest, &QEventLoop::quit);
        rest.exec();
        const double rssMiB = statusKiB("VmRSS") / 1024.0;
        state.counters["rss_MiB"] = rssMiB;
        state.counters["rss_peak_MiB"] = statusKiB("VmHWM") / 1024.0;
        state.counters["web_engine_loaded"] = mapped("libQt6WebEngine") ? 1 : 0;
        std::printf("component: the root in this process, signed in, one profile applied, 10 s at rest: resident %.1f "
                    "MiB, web engine %s\n",
            rssMiB, mapped("libQt6WebEngine") ? "loaded" : "not loaded");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // The process is set up as the application's `main` sets it up.
    tuneHeapForLongRun();
    if (const std::string refused = appbench::enterLoopbackOnlyNetwork(); !refused.empty()) {
        std::fprintf(stderr, "app memory benchmark: %s; not starting the application\n", refused.c_str());
        return 1;
    }
    std::string failure;
    const std::unique_ptr<appbench::Screen> screen = appbench::Screen::start(failure);
    if (!screen) {
        std::fprintf(stderr, "app memory benchmark: %s\n", failure.c_str());
        return 1;
    }
    qputenv("DISPLAY", QByteArray::fromStdString(screen->name()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QApplication qtApp(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(VESKAR_APP_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    VeskarStyle::install(qtApp);
    benchmark::RegisterBenchmark("ComponentRootSignedInAtRest/resident_memory", signedInAtRest)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
