/*
 * Shows camera frames behind a shaded scan window and reads codes from the part of the picture
 * under that window. A frame enters through handleFrame(), is kept for painting and, when no read
 * is running, cropped and sent to a worker. The text comes back through handleDecoded() and
 * handleCapture(), and finish() stops the camera and closes the route. m_subscribed lets frames
 * and captures in, m_finished shuts them out, and m_failed holds back restarts until retry(). A
 * single-shot timer turns a running but silent camera into a failure.
 */
#include "pages/scan/ScanPage.h"

#include "l10n/AppLocalizations.h"
#include "model/StringExtension.h"
#include "pages/scan/ScanFrameSource.h"
#include "widgets/ColorExtension.h"
#include "widgets/IconButton.h"
#include "widgets/PlainLabel.h"
#include "widgets/Route.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

Q_LOGGING_CATEGORY(lcScanPage, "veskar.pages.scan.page")

namespace veskar {

namespace {
// The scan window's corner radius and outline width.
constexpr double kWindowRadius = 12;
constexpr double kOutlineWidth = 4;
// The shade over the preview outside the scan window.
constexpr int kShadeAlpha = 128;
// The controls' boxes and their distance from the edges.
constexpr int kControlBox = 48;
constexpr int kControlMargin = 16;
constexpr int kImageButtonBottom = 48;
}  // namespace

// Members are initialised in the order the header declares them, so m_failure has to stay declared
// before m_failureText and m_retry, which take it as their parent.
ScanPage::ScanPage(const ScanContext& context, ScanFrameSource* source, QWidget* parent)
    : QWidget(parent), m_source(source), m_context(context), m_close(new IconButton(QStringLiteral("close"), this)),
      m_torch(new IconButton(QStringLiteral("flash-off"), this)),
      m_image(new IconButton(QStringLiteral("image"), this)), m_noCamera(new PlainLabel(this)),
      m_failure(new QWidget(this)), m_failureText(new PlainLabel(m_failure)), m_retry(new QPushButton(m_failure)),
      m_frameWait(new QTimer(this))
{
    setObjectName(QStringLiteral("scanPage"));
    // Qt no longer clears the background before painting, so paintEvent() has to cover the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_close->setObjectName(QStringLiteral("scanClose"));
    m_torch->setObjectName(QStringLiteral("scanTorch"));
    m_image->setObjectName(QStringLiteral("scanImage"));
    m_image->setFilled(true);
    m_torch->setToolTipText([] { return appLocalizations().flashlight(); });
    m_image->setToolTipText([] { return appLocalizations().qrcodeFromPicture(); });
    for (IconButton* button : {m_close, m_torch, m_image}) {
        button->setBoxSize(kControlBox);
    }
    m_noCamera->setObjectName(QStringLiteral("noCamera"));
    m_noCamera->setAlignment(Qt::AlignCenter);
    ColorExtension::setTextColour(m_noCamera, Qt::white);
    m_noCamera->setVisible(!m_source->hasCamera());
    // A camera that fails says so instead of leaving the page black; the close button still
    // leads back, and the user may try again.
    m_failure->setObjectName(QStringLiteral("scanFailure"));
    auto* failureColumn = new QVBoxLayout(m_failure);
    m_failureText->setObjectName(QStringLiteral("scanFailureText"));
    m_failureText->setAlignment(Qt::AlignCenter);
    m_failureText->setWordWrap(true);
    ColorExtension::setTextColour(m_failureText, Qt::white);
    m_retry->setObjectName(QStringLiteral("scanRetry"));
    failureColumn->addStretch(1);
    failureColumn->addWidget(m_failureText);
    failureColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    failureColumn->addStretch(1);
    m_failure->hide();
    // A camera that runs but sends nothing (a busy device, a virtual camera without a source)
    // would leave the page black for good; after a while it counts as failed.
    m_frameWait->setSingleShot(true);
    m_frameWait->setInterval(m_context.frameWait);
    // The flags are checked again here, so a timeout counts only while the camera is still wanted
    // and still silent.
    connect(m_frameWait, &QTimer::timeout, this, [this] {
        if (!m_subscribed || m_finished || m_hadFrame) {
            return;
        }
        qCWarning(lcScanPage) << "the camera runs but sent no picture within" << m_frameWait->interval() << "ms";
        showFailure();
    });
    retranslate();
    connect(m_retry, &QPushButton::clicked, this, [this] { retry(); });
    connect(m_close, &IconButton::clicked, this, [this] { finish(std::nullopt); });
    connect(m_torch, &IconButton::clicked, this, [this] {
        if (ScanRules::torchEnabled(m_source->torch())) {
            m_source->toggleTorch();
        }
    });
    // The lambda's capture binds to the actions object itself, not to this local name, so it stays
    // valid after the constructor returns for as long as that object lives.
    ScanActions& actions = m_context.actions;
    connect(m_image, &IconButton::clicked, this, [&actions] { actions.scanImage(); });
    // The handlers must be in place before setActive(true) below: the camera may report that it
    // runs before start() returns, and a report without a handler would leave the wait for the
    // first frame unstarted.
    m_source->setFrameHandler([this](const QImage& frame) { handleFrame(frame); });
    m_source->setTorchHandler([this] { refreshTorch(); });
    m_source->setFailureHandler([this] { showFailure(); });
    m_source->setActiveHandler([this] { awaitFirstFrame(); });
    // Only the active and inactive states matter here; hidden and suspended leave the camera as it
    // is.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) {
            setActive(true);
        } else if (state == Qt::ApplicationInactive) {
            setActive(false);
        }
    });
    refreshTorch();
    setActive(true);
}

ScanPage::~ScanPage()
{
    // The handlers are taken away before stop(), so whatever the source reports while stopping no
    // longer reaches a page that is being destroyed.
    m_subscribed = false;
    m_source->setFrameHandler({});
    m_source->setTorchHandler({});
    m_source->setFailureHandler({});
    m_source->setActiveHandler({});
    m_source->stop();
}

void ScanPage::setActive(bool active)
{
    // After a failure the camera starts again only when the user retries.
    if (m_failed) {
        return;
    }
    // Set before start(), because awaitFirstFrame() tests it and may be called from inside
    // start().
    m_subscribed = active && m_source->hasCamera();
    if (active) {
        // A restarted camera has to prove itself with a new frame; one from the earlier run does
        // not count.
        m_hadFrame = false;
        m_source->start();
    } else {
        // Left running, the timer could fire after a quick return to the application, before the
        // camera reports that it runs, and count the new start as failed.
        m_frameWait->stop();
        m_source->stop();
    }
}

QRectF ScanPage::scanWindow() const
{
    // Centred in the application window, wherever the page itself lies.
    const QWidget* top = window();
    const QRectF inWindow = ScanRules::scanWindow(QSizeF(top->size()));
    // The offset is the window's origin in page coordinates. With a 1000 by 700 window and the
    // page 50 below its top, the square at (300, 150) with side 400 becomes (300, 100) on the
    // page. mapFrom() needs a real ancestor, so a page that is itself the window gets no offset.
    const QPoint offset = top == this ? QPoint() : mapFrom(top, QPoint(0, 0));
    return inWindow.translated(offset);
}

void ScanPage::handleFrame(const QImage& frame)
{
    // A null frame has no width or height, and the scale below divides by both.
    if (!m_subscribed || m_finished || frame.isNull()) {
        return;
    }
    m_hadFrame = true;
    m_frameWait->stop();
    m_frame = frame;
    update();
    // One frame is read at a time; those arriving meanwhile are only shown, so nothing queues.
    if (!m_context.decode || m_decoding) {
        return;
    }
    // The preview covers the page; only the part under the scan window is read.
    const QSizeF page = size();
    // The larger ratio makes the frame cover the page and lets the overhang fall off evenly on
    // both sides. paintEvent() computes the same scale, and the two must agree or the part read is
    // not the part shown. For a page of 800 by 600 that fills its window and a frame of 1280 by
    // 720, the scale is 0.833 and the origin about (-133, 0); the window at (200, 100) with side
    // 400 becomes (400, 120) with side 480 in the frame.
    const double scale = std::max(page.width() / frame.width(), page.height() / frame.height());
    const QPointF origin((page.width() - frame.width() * scale) / 2, (page.height() - frame.height() * scale) / 2);
    const QRectF window = scanWindow();
    const QRect inFrame = QRectF((window.topLeft() - origin) / scale, window.size() / scale).toAlignedRect();
    // toAlignedRect() rounds outwards, so the cut with the frame's own rectangle drops pixels past
    // the edge, which copy() would otherwise fill in as blank.
    const QImage part = frame.copy(inFrame.intersected(frame.rect()));
    m_decoding = true;
    // The worker holds its own picture and reader and nothing of the page; the watcher, a child
    // of the page, goes with it, so a page closed meanwhile hears nothing.
    auto* reading = new QFutureWatcher<std::optional<QString>>(this);
    connect(reading, &QFutureWatcherBase::finished, this, [this, reading] {
        // Cleared for a read without a code too; otherwise no later frame would be read.
        m_decoding = false;
        const std::optional<QString> text = reading->result();
        // The watcher is still emitting its signal here, so it may only be deleted later.
        reading->deleteLater();
        handleDecoded(text);
    });
    // Given to the watcher after the connection is made, so a read that ends at once is not
    // missed.
    reading->setFuture(QtConcurrent::run([decoder = m_context.decode, part] { return decoder(part); }));
}

void ScanPage::handleDecoded(const std::optional<QString>& text)
{
    // No code, or the same text as last time, changes nothing and scanning goes on.
    if (!text || text == m_lastCode) {
        return;
    }
    m_lastCode = text;
    handleCapture({ScanRules::Code{*text, StringExtension::isUrl(*text)}});
}

void ScanPage::handleCapture(const QList<ScanRules::Code>& codes)
{
    // A read begun before the application became inactive can end afterwards, so the state is
    // checked again here.
    if (!m_subscribed || m_finished) {
        return;
    }
    const ScanRules::Outcome outcome = ScanRules::handleCapture(codes);
    // A code that is not a web link ends the page as well: the text "hello" gives an outcome that
    // ends with an empty result.
    if (outcome.ends) {
        finish(outcome.result);
    }
}

void ScanPage::finish(std::optional<QString> result)
{
    // The flags change before stop(), so a failure reported while the camera stops no longer
    // brings up the message.
    m_finished = true;
    m_subscribed = false;
    m_frameWait->stop();
    m_source->stop();
    if (Route* route = Route::of(this)) {
        route->close(result ? std::optional<QVariant>(*result) : std::nullopt);
    }
}

void ScanPage::showFailure()
{
    if (m_finished) {
        return;
    }
    // Set first, so that setActive() refuses to restart the camera until retry() clears it.
    m_failed = true;
    m_subscribed = false;
    m_frameWait->stop();
    // Without a frame paintEvent() leaves the preview black behind the message.
    m_frame = QImage();
    m_source->stop();
    m_failure->show();
    m_failure->raise();
    update();
}

void ScanPage::awaitFirstFrame()
{
    if (m_subscribed && !m_finished && !m_hadFrame) {
        // Starting a running timer begins the interval anew, so a repeated report gives the camera
        // the full wait again.
        m_frameWait->start();
    }
}

void ScanPage::retry()
{
    // Cleared before setActive(), which returns at once while it is set.
    m_failed = false;
    m_failure->hide();
    setActive(true);
}

void ScanPage::refreshTorch()
{
    const ScanRules::Torch torch = m_source->torch();
    m_torch->setEnabled(ScanRules::torchEnabled(torch));
    switch (torch) {
    case ScanRules::Torch::automatic:
        m_torch->setIconName(QStringLiteral("flash-auto"));
        break;
    case ScanRules::Torch::on:
        m_torch->setIconName(QStringLiteral("flash-on"));
        break;
    case ScanRules::Torch::off:
    case ScanRules::Torch::unavailable:
        m_torch->setIconName(QStringLiteral("flash-off"));
        break;
    }
    m_torch->setFilled(torch == ScanRules::Torch::on || torch == ScanRules::Torch::automatic);
}

void ScanPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

void ScanPage::retranslate()
{
    m_noCamera->setText(appLocalizations().noCamera());
    m_failureText->setText(appLocalizations().cameraStartFailed());
    m_retry->setText(appLocalizations().retry());
}

void ScanPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The controls have no layout and are placed by hand: on a page of 800 by 600 the torch sits
    // at x 736 and the picture button at (376, 504).
    m_close->setGeometry(kControlMargin, kControlMargin, kControlBox, kControlBox);
    m_torch->setGeometry(width() - kControlMargin - kControlBox, kControlMargin, kControlBox, kControlBox);
    m_image->setGeometry((width() - kControlBox) / 2, height() - kImageButtonBottom - kControlBox, kControlBox,
        kControlBox);
    m_noCamera->setGeometry(scanWindow().toAlignedRect());
    m_failure->setGeometry(scanWindow().toAlignedRect());
}

void ScanPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::black);
    if (!m_frame.isNull()) {
        const QSizeF page = size();
        const double scale = std::max(page.width() / m_frame.width(), page.height() / m_frame.height());
        const QSizeF shown = QSizeF(m_frame.size()) * scale;
        painter.drawImage(
            QRectF(QPointF((page.width() - shown.width()) / 2, (page.height() - shown.height()) / 2), shown), m_frame);
    }
    const QRectF window = scanWindow();
    QPainterPath outside;
    outside.addRect(rect());
    QPainterPath hole;
    hole.addRoundedRect(window, kWindowRadius, kWindowRadius);
    // Subtracting the rounded square keeps the shade off the window, so the part that is read
    // stays at full brightness.
    painter.fillPath(outside.subtracted(hole), QColor(0, 0, 0, kShadeAlpha));
    painter.setPen(QPen(Qt::white, kOutlineWidth));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the edge, so half of its width lies inside the window and half over
    // the shade.
    painter.drawRoundedRect(window, kWindowRadius, kWindowRadius);
}

}  // namespace veskar
