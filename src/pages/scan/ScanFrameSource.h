#pragma once

#include "pages/scan/ScanRules.h"

#include <QImage>

#include <functional>

namespace veskar {

/// Where the scanner page's pictures come from: a camera, or in tests frames made by hand.
/// Frames arrive on the interface thread through the frame handler.
class ScanFrameSource {
public:
    virtual ~ScanFrameSource() = default;

    /// Whether there is a camera at all; without one nothing starts.
    virtual bool hasCamera() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual ScanRules::Torch torch() const = 0;
    /// Switches the torch on or off; nothing while it is unavailable.
    virtual void toggleTorch() = 0;
    virtual void setFrameHandler(std::function<void(const QImage&)> handler) = 0;
    /// Called after every change of the torch.
    virtual void setTorchHandler(std::function<void()> handler) = 0;
    /// Called when the camera fails: it did not start, or it stopped with an error. A later
    /// start() tries again.
    virtual void setFailureHandler(std::function<void()> handler) = 0;
    /// Called each time the camera reports that it runs after a start(), which may be before
    /// start() returns; its first frame may still be a while away.
    virtual void setActiveHandler(std::function<void()> handler) = 0;
};

/// The computer's default camera through the camera module beside the program
/// (VeskarCameraScanner), loaded on first use; without the module or a camera, a source that
/// has no camera (the reason is logged).
ScanFrameSource* makeCameraSource();

}  // namespace veskar
