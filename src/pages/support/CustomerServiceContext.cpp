/*
 * Supplies the chat's settings from the build's constants, and the two functions that create its
 * web views out of a separately loaded module. Both functions share one module object and prepare
 * drawing before they look up their entry point in it. On Linux, making a profile first checks
 * whether the engine could start at all.
 */
#include "pages/support/CustomerServiceContext.h"

#include "base/ProgramModule.h"
#include "pages/support/ChatBuildSettings.h"
#include "pages/support/ChatDrawing.h"

#include <memory>
#include <stdexcept>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace veskar {

ChatSettings ChatSettings::built()
{
    return ChatSettings{QString::fromUtf8(build::kCrispScriptUrl), QString::fromUtf8(build::kCrispOrigin),
        QString::fromUtf8(build::kChatraScriptUrl), QString::fromUtf8(build::kChatraOrigin),
        QString::fromUtf8(build::kChatClientIdSalt)};
}

bool ChatViewMaker::engineRefusesToStart(bool root, bool sandboxSwitchedOff, const QString& engineFlags)
{
    // The flags are compared as whole words split at spaces: "--a --no-sandbox" contains the
    // switch, "--no-sandbox-x" does not.
    return root && !sandboxSwitchedOff && !engineFlags.split(QLatin1Char(' ')).contains(QLatin1String("--no-sandbox"));
}

ChatViewMaker ChatViewMaker::fromModule()
{
    // Both lambdas hold this pointer, so the module object lives as long as either function or a
    // copy of it.
    auto module = std::make_shared<ProgramModule>(QString::fromLatin1(chatmodule::kFileBaseName));
    ChatViewMaker maker;
    maker.makeProfile = [module](bool cache, QObject* parent) {
#ifdef Q_OS_LINUX
        // The engine ends the program instead of starting; the chat page shows this instead.
        if (engineRefusesToStart(::geteuid() == 0, qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"),
                qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS"))) {
            throw std::runtime_error("The chat's web engine does not run as root with its sandbox on");
        }
#endif
        // Before the module: the engine looks for the shared context as soon as it is loaded.
        prepareChatDrawing();
        return module->function<VeskarChatMakeProfile>(chatmodule::kMakeProfile)(cache, parent);
    };
    maker.makeView = [module](QObject* profile, const ChatWebViewPage& chatPage, const ChatWebView::Events& events,
                         QWidget* parent) {
        prepareChatDrawing();
        return module->function<VeskarChatMakeView>(chatmodule::kMakeView)(profile, &chatPage, &events, parent);
    };
    return maker;
}

}  // namespace veskar
