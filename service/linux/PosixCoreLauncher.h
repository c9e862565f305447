#pragma once

#include "service/hub/CoreLauncher.h"

namespace veskar::service {

/// Linux: the core file is copied once into a sealed in-memory file, which is hashed and
/// started (fexecve), so the bytes that were checked are the bytes that run; the core gets a
/// pipe as its standard error, /dev/null as its standard input and output and no other
/// descriptor. A service run by root starts it as the calling user, with only the capabilities
/// a TUN device and low ports need. It starts in its user's home folder (or "/"), with HOME,
/// LANG=C.UTF-8, LOGNAME, PATH and USER as its whole environment, and is killed when the thread
/// that started it ends: the service starts cores from its worker threads, which last as long
/// as the service does.
class PosixCoreLauncher : public CoreLauncher {
public:
    std::unique_ptr<Image> open(const std::string& path, std::string& error) override;
    std::string sha256(Image& image, std::string& error) override;
    std::unique_ptr<Child> launch(Image& image, const std::string& path, const std::string& arg,
        const RequestCaller& runAs, LineSink stderrLines, std::string& error) override;
};

/// The system's message for an errno value and the value itself.
std::string describeErrno(int code);

}  // namespace veskar::service
