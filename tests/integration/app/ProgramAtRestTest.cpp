// The program users run, from its own `main`, on a private X screen, signed in over the
// development panel with the stand-in core running the managed subscription's profile: at rest
// it has loaded nothing of OpenGL's drivers or of the chat's web engine, which only a chat needs.
#include "SignedInProgram.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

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
};

TEST(ProgramAtRestTest, SignedInAtRestNoOpenGlDriverAndNoWebEngineIsMapped)
{
    std::string failure;
    const std::unique_ptr<Screen> screen = Screen::start(failure);
    ASSERT_TRUE(screen) << failure;
    const Home keyringHome;
    std::unique_ptr<PrivateKeyring> keyring = PrivateKeyring::start(keyringHome, failure);
    ASSERT_TRUE(keyring) << failure;
    ASSERT_TRUE(keyring->storeSignedInSession(QStringLiteral(VESKAR_DEV_PANEL_SEED), failure)) << failure;
    test::DevPanelProcess panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {});
    ASSERT_TRUE(panel.isReady());

    std::unique_ptr<SignedInProgram> program =
        SignedInProgram::start(VESKAR_APP_PROGRAM, *screen, *keyring, panel, VESKAR_STANDIN_CORE_EXECUTABLE);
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
