#pragma once

#include <QImage>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace veskar {

class ScreenServices;

/// What the scanner asks of the application.
class ScanActions {
public:
    virtual ~ScanActions() = default;
    /// The picture button: a code read from an image file the user picks.
    virtual void scanImage() = 0;
};

/// What the scanner page works with; everything outlives the page.
struct ScanContext {
    /// Reads the first QR code of a picture; called on a worker thread, so it holds nothing of
    /// a page.
    using Decoder = std::function<std::optional<QString>(const QImage&)>;
    /// How long a camera that reports it runs may take to send its first picture before the page
    /// takes it for failed: long enough for a slow camera to adjust its exposure.
    static constexpr std::chrono::milliseconds kFrameWait{std::chrono::seconds(5)};

    ScreenServices& services;
    ScanActions& actions;
    /// None: frames are only shown, never read.
    Decoder decode;
    std::chrono::milliseconds frameWait = kFrameWait;
};

}  // namespace veskar
