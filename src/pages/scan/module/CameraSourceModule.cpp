/*
 * Turns Qt's default camera into a frame source: a capture session feeds the camera into a video
 * sink, and each signal is passed on to the handler set for it, if there is one. Torch state is
 * read from the camera on request instead of being stored. The exported function at the end is the
 * way in and reports every failure as a null pointer.
 */
#include "pages/scan/ScanFrameSource.h"
#include "pages/scan/module/CameraSourceEntry.h"

#include <QCamera>
#include <QLoggingCategory>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QObject>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>

Q_LOGGING_CATEGORY(lcCamera, "veskar.pages.scan.camera")

namespace veskar {
namespace {

class CameraSource final : public QObject, public ScanFrameSource {
public:
    explicit CameraSource(const QCameraDevice& device)
        : m_camera(std::make_unique<QCamera>(device)), m_sink(std::make_unique<QVideoSink>())
    {
        m_session.setCamera(m_camera.get());
        m_session.setVideoSink(m_sink.get());
        connect(m_sink.get(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            // The page clears its handlers with empty functions, and calling an empty
            // std::function throws. The test also spares the image conversion when nobody listens.
            if (m_frames) {
                m_frames(frame.toImage());
            }
        });
        connect(m_camera.get(), &QCamera::torchModeChanged, this, [this] {
            if (m_torchChanged) {
                m_torchChanged();
            }
        });
        connect(m_camera.get(), &QCamera::activeChanged, this, [this](bool active) {
            // The signal comes for stopping too, but only running is passed on.
            if (active && m_active) {
                m_active();
            }
        });
        connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString& message) {
            if (error != QCamera::NoError) {
                failed(message);
            }
        });
    }

    // An object is made only for a device that is not null, see veskarCameraSourceCreate().
    bool hasCamera() const override { return true; }
    void start() override { m_camera->start(); }
    void stop() override { m_camera->stop(); }
    ScanRules::Torch torch() const override
    {
        // Asked first, since a camera without a torch still reports a mode, which would otherwise
        // read as off.
        if (!m_camera->isTorchModeSupported(QCamera::TorchOn)) {
            return ScanRules::Torch::unavailable;
        }
        switch (m_camera->torchMode()) {
        case QCamera::TorchOn:
            return ScanRules::Torch::on;
        case QCamera::TorchAuto:
            return ScanRules::Torch::automatic;
        case QCamera::TorchOff:
            break;
        }
        return ScanRules::Torch::off;
    }
    void toggleTorch() override
    {
        if (torch() == ScanRules::Torch::unavailable) {
            return;
        }
        // Automatic counts as not on, so a press turns it on and the next one off; toggling does
        // not lead back to automatic.
        m_camera->setTorchMode(m_camera->torchMode() == QCamera::TorchOn ? QCamera::TorchOff : QCamera::TorchOn);
    }
    void setFrameHandler(std::function<void(const QImage&)> handler) override { m_frames = std::move(handler); }
    void setTorchHandler(std::function<void()> handler) override { m_torchChanged = std::move(handler); }
    void setFailureHandler(std::function<void()> handler) override { m_failed = std::move(handler); }
    void setActiveHandler(std::function<void()> handler) override { m_active = std::move(handler); }

private:
    void failed(const QString& message)
    {
        qCWarning(lcCamera) << "the camera failed:" << message;
        if (m_failed) {
            m_failed();
        }
    }

    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QVideoSink> m_sink;
    // Declared after the camera and the sink, so it is destroyed before them; it uses both without
    // owning them.
    QMediaCaptureSession m_session;
    std::function<void(const QImage&)> m_frames;
    std::function<void()> m_torchChanged;
    std::function<void()> m_failed;
    std::function<void()> m_active;
};

}  // namespace
}  // namespace veskar

// The object is handed over as a raw pointer, and the receiver has to delete it.
veskar::ScanFrameSource* veskarCameraSourceCreate()
{
    // Nothing may be thrown across the module's boundary.
    try {
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        if (device.isNull()) {
            return nullptr;
        }
        return new veskar::CameraSource(device);
    } catch (...) {
        return nullptr;
    }
}
