#pragma once

#include "service/hub/CoreLauncher.h"

namespace veskar::service {

/// Windows: the core file is opened without write or delete sharing, hashed with CNG through
/// that handle and started with CreateProcessW while the handle is still held, so nobody can
/// change or replace it in between. The core inherits only the write end of its
/// standard-error pipe (and the service's own standard handles, when it has any).
class WinCoreLauncher : public CoreLauncher {
public:
    std::unique_ptr<Image> open(const std::string& path, std::string& error) override;
    std::string sha256(Image& image, std::string& error) override;
    std::unique_ptr<Child> launch(Image& image, const std::string& path, const std::string& arg,
        const RequestCaller& runAs, LineSink stderrLines, std::string& error) override;
};

}  // namespace veskar::service
