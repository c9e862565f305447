#include "pages/support/CustomerServiceContext.h"

#include "core/ProgramModule.h"
#include "pages/support/ChatBuildSettings.h"
#include "pages/support/ChatDrawing.h"

#include <memory>

namespace veskar {

ChatSettings ChatSettings::built()
{
    return ChatSettings{QString::fromUtf8(build::kCrispScriptUrl), QString::fromUtf8(build::kCrispOrigin),
        QString::fromUtf8(build::kChatraScriptUrl), QString::fromUtf8(build::kChatraOrigin),
        QString::fromUtf8(build::kChatClientIdSalt)};
}

ChatViewMaker ChatViewMaker::fromModule()
{
    auto module = std::make_shared<ProgramModule>(QString::fromLatin1(chatmodule::kFileBaseName));
    ChatViewMaker maker;
    maker.makeProfile = [module](bool cache, QObject* parent) {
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
