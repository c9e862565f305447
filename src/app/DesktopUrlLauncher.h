#pragma once

#include "state/UrlLauncher.h"

namespace veskar {

/// Opens web links with the desktop's browser. Anything but an http or https link is refused,
/// so no caller can open a file or start a program through it.
class DesktopUrlLauncher final : public UrlLauncher {
public:
    bool launch(const QUrl& url) override;
};

}  // namespace veskar
