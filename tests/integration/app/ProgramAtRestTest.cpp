// The program users run, from its own `main`, on a private X screen, signed in over the
// development panel with the stand-in core running the managed subscription's profile: at rest
// it has loaded nothing of OpenGL's drivers or of the chat's web engine, which only a chat needs,
// and nothing of GLib's GIO stack, which only the desktop's proxy settings need.
// Then a user opens the chat in that same program with the screen's mouse and keyboard, and the
// chat works: its web engine is loaded and its page fetches the chat service's script.
#include "ScreenUser.h"
#include "SignedInProgram.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace veskar {
namespace {

using namespace appbench;

// What a window that drew through OpenGL, or the chat, would have mapped. Qt's own libraries
// link the small OpenGL dispatch libraries (libGLX, libEGL, libOpenGL), which load no driver
// until a context is made; the driver and what it brings are what must be absent.
constexpr const char* kAbsentAtRest[] = {
    "_dri.so",  // Mesa's drivers (swrast_dri.so on a machine without a graphics card)
    "libGLX_mesa",
    "libEGL_mesa",
    "libglapi",
    "libgallium",
    "libLLVM",  // the drivers' shader compiler
    "xcb-glx-integration",
    "xcb-egl-integration",
    "libQt6OpenGL",
    "libQt6Quick",
    "libQt6WebEngine",
    "VeskarChatView",
    // The secret store, the system's appearance and the network's state are asked over Qt's own
    // D-Bus; GIO and what it brings (its settings module, its threads) come only with a change
    // of the desktop's proxy settings.
    "libgio-2.0",
    "libgobject-2.0",
    "libsecret-1",
    "libdconfsettings",
    "networkinformation/libqglib",
};

// The keyboard's way from the rail's "My" destination, which has the focus once clicked, to the
// chat's entry on its page: the rail's menu button, the account card's password and details
// buttons, then the help-and-support entries the seed's configuration shows before the chat's
// (Orders, Traffic detail, My tickets). Logout comes after the support entries.
constexpr int kTabsFromMyToTheChat = 7;

// The seed's remote configuration with a chat service named, as a provider's configuration
// names one: the "My" page then shows the chat's entry. Written into `folder`; its path.
std::string seedWithChat(const std::string& folder)
{
    std::ifstream in(VESKAR_DEV_PANEL_SEED);
    Json seed = Json::parse(in, nullptr, false);
    if (!seed.is_object()) {
        return {};
    }
    seed["remoteConfig"]["crisp"] = "dev-site";
    // The entries before the chat's, which the way to it counts.
    seed["remoteConfig"]["TrafficDetails"] = 1;
    seed["remoteConfig"]["OnlineTicket"] = 1;
    const std::string path = folder + "/seed.json";
    std::ofstream(path) << seed.dump();
    return path;
}

// The navigation rail's usual width, on the window's left.
constexpr int kRailStrip = 80;

// Waits (events running) until `check` holds, looking every 100 ms: a look reads the screen or
// asks the panel, which would otherwise keep the processors from the program being waited for.
bool waitFor(const std::function<bool()>& check, int ms)
{
    QElapsedTimer sinceLook;
    bool held = false;
    return waitUntil(
        [&] {
            if (!sinceLook.isValid() || sinceLook.elapsed() >= 100) {
                held = check();
                sinceLook.start();
            }
            return held;
        },
        ms);
}

// Where the navigation rail has something drawn, top to bottom, in the window's coordinates:
// the title bar's icon, the page destinations, the menu button at the bottom. Read from the
// window's left strip by rows that differ from the colour at its left edge; rows close together
// are one mark (an icon with its label or indicator).
struct Mark {
    int x = 0;
    int y = 0;
};

std::vector<Mark> railMarks(const ScreenUser::Picture& window)
{
    // Blank rows that part two marks: less than the rail's spacing between two destinations.
    constexpr int kGap = 8;
    const auto differs = [](std::uint32_t a, std::uint32_t b) {
        int most = 0;
        for (int shift : {0, 8, 16}) {
            most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
        }
        return most > 24;
    };
    std::vector<Mark> marks;
    int top = -1;
    int bottom = -1;
    int left = kRailStrip;
    int right = -1;
    const auto close = [&] {
        if (top >= 0) {
            marks.push_back({(left + right) / 2, (top + bottom) / 2});
        }
        top = -1;
        right = -1;
        left = kRailStrip;
    };
    const int width = std::min(kRailStrip, window.area.width);
    for (int y = 0; y < window.area.height; ++y) {
        const std::uint32_t background = window.at(0, y);
        bool drawn = false;
        for (int x = 1; x < width; ++x) {
            if (differs(window.at(x, y), background)) {
                drawn = true;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (drawn) {
            if (top < 0) {
                top = y;
            }
            bottom = y;
        } else if (top >= 0 && y - bottom > kGap) {
            close();
        }
    }
    close();
    return marks;
}

// Waits (events running) until what the screen shows in `area` has not changed for a second:
// the program has drawn what its last input or answer brought.
bool waitUntilStill(ScreenUser& user, const ScreenUser::Rect& area, int ms)
{
    ScreenUser::Picture last;
    QElapsedTimer unchanged;
    return waitFor(
        [&] {
            ScreenUser::Picture now = user.picture(area);
            if (now.pixels.empty() || now != last) {
                last = std::move(now);
                unchanged.start();
                return false;
            }
            return unchanged.elapsed() >= 1000;
        },
        ms);
}

// Requests the program made for a path of the development panel's configuration listener.
int configRequests(test::DevPanelProcess& panel, const char* path)
{
    return panel.control(QStringLiteral("/control/state")).value("configPaths", Json::object()).value(path, 0);
}

// Requests the program made for the development panel's chat scripts.
int chatScriptRequests(test::DevPanelProcess& panel)
{
    return configRequests(panel, "/chat/crisp.js") + configRequests(panel, "/chat/chatra.js");
}

TEST(ProgramAtRestTest, SignedInAtRestMapsNoOpenGlDriverNorWebEngineAndOpensTheChatWhenAsked)
{
    std::string failure;
    const std::unique_ptr<Screen> screen = Screen::start(failure);
    ASSERT_TRUE(screen) << failure;
    const Home keyringHome;
    const std::string seed = seedWithChat(keyringHome.path());
    ASSERT_FALSE(seed.empty()) << "cannot read the panel's seed";
    std::unique_ptr<PrivateKeyring> keyring = PrivateKeyring::start(keyringHome, failure);
    ASSERT_TRUE(keyring) << failure;
    ASSERT_TRUE(keyring->storeSignedInSession(QString::fromStdString(seed), failure)) << failure;
    test::DevPanelProcess panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QString::fromStdString(seed), {});
    ASSERT_TRUE(panel.isReady());

    // The chat loads its script from this panel; its web engine refuses to start as root with
    // its sandbox on (the chat then says so instead).
    Environment chat = {"VESKAR_CHAT_ORIGIN=" + panel.text("chat").toStdString()};
    if (geteuid() == 0) {
        chat.push_back("QTWEBENGINE_DISABLE_SANDBOX=1");
    }
    std::unique_ptr<SignedInProgram> program =
        SignedInProgram::start(VESKAR_APP_PROGRAM, *screen, *keyring, panel, VESKAR_STANDIN_CORE_EXECUTABLE, chat);
    ASSERT_TRUE(program->waitSignedInWithProfile(panel, 90000)) << program->log();
    // At rest for a while: nothing loaded later (deferred work after the first frames) may
    // bring them in either.
    QEventLoop rest;
    QTimer::singleShot(5000, &rest, &QEventLoop::quit);
    rest.exec();
    ASSERT_TRUE(program->running()) << program->log();

    const std::string maps = program->maps();
    ASSERT_NE(maps.find("libQt6Widgets"), std::string::npos) << "the program's maps were not read";
    for (const char* library : kAbsentAtRest) {
        EXPECT_EQ(maps.find(library), std::string::npos) << library << " is mapped at rest";
    }
    // The panel's count of what its configuration listener served has the configuration the
    // program started with, and no chat script yet.
    ASSERT_GT(configRequests(panel, "/encrypt.json"), 0) << "the panel counted no remote configuration served";
    ASSERT_EQ(chatScriptRequests(panel), 0) << "a chat script was asked for before any chat opened";

    // The same program opens the chat as a user does, with the mouse and the keyboard of its
    // screen: the rail's "My" destination (the last above the menu button), then through the
    // page's entries with Tab to the chat's.
    std::unique_ptr<ScreenUser> user = ScreenUser::connect(screen->name(), failure);
    ASSERT_TRUE(user) << failure;
    std::optional<ScreenUser::Rect> window;
    ASSERT_TRUE(waitFor([&] { return (window = user->windowOf(program->pid())).has_value(); }, 20000))
        << "the program shows no window\n"
        << program->log();
    ScreenUser::Rect rail = *window;
    rail.width = std::min(rail.width, kRailStrip);
    ASSERT_TRUE(waitUntilStill(*user, rail, 20000)) << "the navigation rail does not settle";
    const std::vector<Mark> marks = railMarks(user->picture(*window));
    ASSERT_GE(marks.size(), 3u) << "the navigation rail shows fewer than a destination and its menu button";
    const Mark my = marks[marks.size() - 2];
    user->click(window->x + my.x, window->y + my.y);
    ASSERT_TRUE(waitUntilStill(*user, *window, 30000)) << "the \"My\" page does not settle";
    for (int i = 0; i < kTabsFromMyToTheChat; ++i) {
        ASSERT_TRUE(user->type(XK_Tab)) << "the screen's keyboard has no Tab key";
    }
    ASSERT_TRUE(user->type(XK_Return)) << "the screen's keyboard has no Return key";

    // The chat works: its web engine is loaded and its page asked the panel for the chat
    // service's script.
    const auto mapped = [&](const char* library) {
        return program->maps().find(library) != std::string::npos;
    };
    waitFor(
        [&] {
            return !program->running() ||
                (mapped("VeskarChatView") && mapped("libQt6WebEngineCore") && chatScriptRequests(panel) > 0);
        },
        120000);
    // What the screen shows, to be looked at: the chat, or where the way to it went wrong.
    waitUntilStill(*user, *window, 20000);
    const QString shot = QStringLiteral(VESKAR_APP_PROGRAM_SCREENSHOTS "/program-chat.png");
    user->saveScreen(shot);
    const std::string where = "(the screen is in " + shot.toStdString() + ")\n";
    ASSERT_TRUE(program->running()) << "the program ended on the way to the chat " << where << program->log();
    EXPECT_TRUE(mapped("VeskarChatView")) << "the chat's module is not loaded " << where << program->log();
    EXPECT_TRUE(mapped("libQt6WebEngineCore")) << "the chat's web engine is not loaded " << where << program->log();
    EXPECT_GT(chatScriptRequests(panel), 0)
        << "the chat did not ask the development panel for its script " << where << program->log();
}

}  // namespace
}  // namespace veskar

int main(int argc, char** argv)
{
    // The program's start-up requests reach nothing outside this machine: in a network namespace
    // of its own with only the loopback device (as root; elsewhere the test runs without it).
    // Before any thread is started, as the namespace is the calling thread's.
    if (const std::string refused = veskar::appbench::enterLoopbackOnlyNetwork(); !refused.empty()) {
        std::fprintf(stderr, "program at rest: %s; running in this machine's network\n", refused.c_str());
    }
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
