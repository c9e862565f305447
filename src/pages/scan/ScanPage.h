#pragma once

#include "pages/scan/ScanContext.h"
#include "pages/scan/ScanRules.h"

#include <QImage>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class QTimer;

namespace veskar {

class IconButton;
class PlainLabel;
class ScanFrameSource;

/// A full-window camera view that reads one QR code inside its scan window and closes with the
/// code's text when it is a web link, without a result otherwise. Without a camera it says so,
/// and when the camera fails, or runs without sending a picture, it says so with a way to try
/// again; its picture button reads a code from an image file either way. Frames are read on a
/// worker, one at a time.
class ScanPage : public QWidget {
    Q_OBJECT
public:
    using Decoder = ScanContext::Decoder;
    static constexpr std::chrono::milliseconds kFrameWait = ScanContext::kFrameWait;

    /// The page takes the source.
    ScanPage(const ScanContext& context, ScanFrameSource* source, QWidget* parent = nullptr);
    ~ScanPage() override;

    /// The scan window in the page's coordinates.
    QRectF scanWindow() const;
    /// A frame from the source: it is shown, and the part inside the scan window is read on a
    /// worker unless a frame is being read already (then it is only shown); a code not seen
    /// before ends the page.
    void handleFrame(const QImage& frame);
    /// What the scanner reported at once: the first code decides.
    void handleCapture(const QList<ScanRules::Code>& codes);
    bool isScanning() const { return m_subscribed; }
    /// Whether a frame is being read.
    bool isDecoding() const { return m_decoding; }
    /// Whether the camera failed and the page shows so.
    bool hasFailed() const { return m_failed; }
    /// The application became active (restart) or stopped being so (stop, captures ignored).
    void setActive(bool active);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshTorch();
    void finish(std::optional<QString> result);
    void handleDecoded(const std::optional<QString>& text);
    void showFailure();
    /// The camera runs: its first picture is awaited, unless it came already.
    void awaitFirstFrame();
    void retry();
    /// The page's own texts, again after a change of language.
    void retranslate();

    std::unique_ptr<ScanFrameSource> m_source;
    ScanContext m_context;
    QImage m_frame;
    std::optional<QString> m_lastCode;
    bool m_subscribed = false;
    bool m_finished = false;
    bool m_decoding = false;
    bool m_failed = false;
    /// Whether a frame came since the camera was last started.
    bool m_hadFrame = false;
    IconButton* m_close;
    IconButton* m_torch;
    IconButton* m_image;
    PlainLabel* m_noCamera;
    QWidget* m_failure;
    PlainLabel* m_failureText;
    QPushButton* m_retry;
    QTimer* m_frameWait;
};

}  // namespace veskar
