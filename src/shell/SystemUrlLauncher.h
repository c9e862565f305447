#pragma once

#include "control/UrlLauncher.h"

namespace veskar {

/// Hands web links to the desktop's browser. Anything that is not a web link is refused here
/// too, so no caller can open a file or start a program through it.
class SystemUrlLauncher final : public UrlLauncher {
public:
    bool launch(const QUrl& url) override;
};

}  // namespace veskar
