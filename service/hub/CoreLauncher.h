#pragma once

#include "service/hub/HttpExchange.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace veskar::service {

/// The system side of starting a core: the file is opened once, hashed through that open
/// handle and started from it, so what runs is what was hashed: neither a swap of the file
/// nor a write to it between the check and the start gets run.
class CoreLauncher {
public:
    /// An executable held from the digest check until the start: open and locked against
    /// writing and deletion (Windows), or as a sealed in-memory copy (Linux).
    class Image {
    public:
        virtual ~Image() = default;
    };

    /// A started core.
    class Child {
    public:
        virtual ~Child() = default;
        /// Ends the core and waits for it; failures (a core that already ended) are ignored.
        virtual void terminateAndWait() = 0;
        /// Whether the core still runs (neither ended by itself nor ended here).
        virtual bool running() const = 0;
    };

    /// Receives each line of a core's standard error, on a reader thread of its own.
    using LineSink = std::function<void(std::string line)>;

    virtual ~CoreLauncher() = default;

    /// Opens a regular file for reading; null and a description on failure.
    virtual std::unique_ptr<Image> open(const std::string& path, std::string& error) = 0;
    /// SHA-256 of the open file as 64 lower-case hex digits; empty and a description on
    /// failure.
    virtual std::string sha256(Image& image, std::string& error) = 0;
    /// Starts the opened file with the one argument; only the pipe of its standard error is
    /// inherited. Where the service can, the core runs with the rights of `runAs` (an empty
    /// user: the service's own). Null and a description on failure.
    virtual std::unique_ptr<Child> launch(Image& image, const std::string& path, const std::string& arg,
        const RequestCaller& runAs, LineSink stderrLines, std::string& error) = 0;
};

/// The launcher of the system this program runs on.
std::unique_ptr<CoreLauncher> makeCoreLauncher();

/// Bytes as lower-case hex digits, two a byte: how the launchers write a digest.
inline std::string lowerHex(const unsigned char* bytes, std::size_t size)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        hex.push_back(kHex[bytes[i] >> 4]);
        hex.push_back(kHex[bytes[i] & 0x0F]);
    }
    return hex;
}

}  // namespace veskar::service
