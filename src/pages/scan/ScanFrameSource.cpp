#include "pages/scan/ScanFrameSource.h"

#include "base/ProgramModule.h"
#include "pages/scan/module/CameraSourceEntry.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcScanSource, "veskar.pages.scan")

namespace veskar {
namespace {

// No camera: the page shows so, and its picture button still works.
class NoCameraSource final : public ScanFrameSource {
public:
    bool hasCamera() const override { return false; }
    void start() override { }
    void stop() override { }
    ScanRules::Torch torch() const override { return ScanRules::Torch::unavailable; }
    void toggleTorch() override { }
    void setFrameHandler(std::function<void(const QImage&)>) override { }
    void setTorchHandler(std::function<void()>) override { }
    void setFailureHandler(std::function<void()>) override { }
    void setActiveHandler(std::function<void()>) override { }
};

ProgramModule& cameraModule()
{
    // Made on the first call and kept for the rest of the run, so later calls share one module.
    static ProgramModule module(QString::fromLatin1(cameramodule::kFileBaseName));
    return module;
}

}  // namespace

ScanFrameSource* makeCameraSource()
{
    try {
        using Create = ScanFrameSource* (*)();
        const auto create = cameraModule().function<Create>(cameramodule::kCreate);
        // A null result means that the module works but has no camera, which is logged as
        // information, not as a warning.
        if (ScanFrameSource* source = create()) {
            return source;
        }
        qCInfo(lcScanSource) << "no camera found";
    } catch (const std::exception& e) {
        qCWarning(lcScanSource) << "the camera module is missing:" << e.what();
    }
    return new NoCameraSource;
}

}  // namespace veskar
