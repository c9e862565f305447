/*
 * Drives the real scanner page with a scripted camera and checks when it ends, what it ends with
 * and when it reports a failure. OpenScan pushes the page on a window's navigator and keeps the
 * task that yields its result; a test then plays the camera by calling the handlers the page
 * stored in FakeFrameSource, or hands codes straight to the page. Frames are decoded on a worker
 * thread, so the tests that feed them have to let the event loop run before the answer reaches the
 * page. The last two tests hold that worker back with a promise to fix the order of events.
 */
#include "pages/scan/ScanPage.h"
#include "ProfilesWorld.h"
#include "base/QrCodeReader.h"
#include "fakes/FakeScreenServices.h"
#include "pages/scan/ScanFrameSource.h"
#include "support/AwaitTask.h"
#include "support/QrImage.h"
#include "widgets/IconButton.h"
#include "widgets/PlainLabel.h"

#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;

/// Frames fed by the test, and the camera's word that it runs; the torch as scripted.
struct FakeFrameSource final : ScanFrameSource {
    // Kept by the test and only referenced by the source, so the counts do not depend on how long
    // the page keeps its camera.
    struct Log {
        int starts = 0;
        int stops = 0;
        int toggles = 0;
    };
    FakeFrameSource(Log& into, bool withCamera, ScanRules::Torch torch)
        : log(into), camera(withCamera), torchState(torch)
    { }
    bool hasCamera() const override { return camera; }
    void start() override { ++log.starts; }
    void stop() override { ++log.stops; }
    ScanRules::Torch torch() const override { return torchState; }
    void toggleTorch() override
    {
        ++log.toggles;
        // Any state but on turns to on, the unavailable one too, so a press that wrongly got
        // through would show in the count as well as in the state.
        torchState = torchState == ScanRules::Torch::on ? ScanRules::Torch::off : ScanRules::Torch::on;
        if (torchChanged) {
            torchChanged();
        }
    }
    // The handlers are stored so that a test can call them as the camera would. Each is empty
    // until the page sets it, and calling an empty std::function throws.
    void setFrameHandler(std::function<void(const QImage&)> handler) override { frames = std::move(handler); }
    void setTorchHandler(std::function<void()> handler) override { torchChanged = std::move(handler); }
    void setFailureHandler(std::function<void()> handler) override { failed = std::move(handler); }
    void setActiveHandler(std::function<void()> handler) override { active = std::move(handler); }

    Log& log;
    bool camera;
    ScanRules::Torch torchState;
    std::function<void(const QImage&)> frames;
    std::function<void()> torchChanged;
    std::function<void()> failed;
    std::function<void()> active;
};

/// The scanner page pushed on a window's navigator, with what it closes with.
struct OpenScan {
    OpenScan(bool camera, ScanRules::Torch torch, ScanPage::Decoder decoder = {},
        std::chrono::milliseconds frameWait = ScanPage::kFrameWait)
        : root(new QWidget), window(root, QSize(900, 600))
    {
        // The source is made with new and never deleted here; it is handed to the page, and the
        // raw pointer kept is good only while the page has it.
        source = new FakeFrameSource(log, camera, torch);
        page = new ScanPage(ScanContext{services, actions, std::move(decoder), frameWait}, source);
        result = window.navigator.pushPage(page);
        QCoreApplication::processEvents();
    }
    // Moves the task out, so it can be awaited once for each OpenScan. An empty optional means the
    // page closed without a result.
    std::optional<QVariant> closed() { return awaitTask(std::move(*result)); }
    template<typename T = QWidget> T* child(const char* name) const
    {
        return page->findChild<T*>(QString::fromLatin1(name));
    }

    FakeFrameSource::Log log;
    // Before the window, so they outlive the page it holds.
    FakeScreenServices services;
    FakeScanActions actions;
    QWidget* root;
    ProfilesWindow window;
    FakeFrameSource* source = nullptr;
    // Turns null by itself when the page is deleted, which is how the tests ask whether the page
    // still exists.
    QPointer<ScanPage> page;
    // Optional because the task exists only after the page is pushed in the constructor's body.
    std::optional<QCoro::Task<std::optional<QVariant>>> result;
};

TEST(ScanPageTest, ALinkEndsThePageWithItsTextAndOnlyTheFirstCodeCounts)
{
    ProfilesWorld world;
    OpenScan scan(true, ScanRules::Torch::off);
    EXPECT_EQ(scan.log.starts, 1);
    const QString link = QStringLiteral("https://sub.example/a");
    // Both codes are web links, so the result shows that the order decides and not the kind.
    scan.page->handleCapture({ScanRules::Code{link, true}, ScanRules::Code{QStringLiteral("https://other"), true}});
    const std::optional<QVariant> result = scan.closed();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->toString(), link);
}

TEST(ScanPageTest, ACodeThatIsNoLinkEndsThePageWithoutAResult)
{
    ProfilesWorld world;
    OpenScan scan(true, ScanRules::Torch::off);
    // The page still closes on a text that is no link; it does not go on scanning for a better
    // code.
    scan.page->handleCapture({ScanRules::Code{QStringLiteral("WIFI:S:home;;"), false}});
    EXPECT_FALSE(scan.closed().has_value());
}

TEST(ScanPageTest, AnUnavailableTorchIgnoresPresses)
{
    ProfilesWorld world;
    // Each state is paired with the number of toggles one press should cause: none when
    // unavailable, one when off.
    for (const auto& [torch, toggles] :
        {std::pair{ScanRules::Torch::unavailable, 0}, std::pair{ScanRules::Torch::off, 1}}) {
        OpenScan scan(true, torch);
        auto* button = scan.page->findChild<IconButton*>(QStringLiteral("scanTorch"));
        button->setEnabled(true);  // a press that reaches it all the same is still ignored
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(scan.log.toggles, toggles);
    }
}

TEST(ScanPageTest, WithoutACameraThePageSaysSoAndItsPictureButtonWorks)
{
    ProfilesWorld world;
    OpenScan scan(false, ScanRules::Torch::unavailable);
    EXPECT_TRUE(scan.page->findChild<PlainLabel*>(QStringLiteral("noCamera"))->isVisible());
    EXPECT_FALSE(scan.page->isScanning());
    // Picking goes through the page's actions and not the camera, so it has to work with no camera
    // at all.
    QTest::mouseClick(scan.page->findChild<IconButton*>(QStringLiteral("scanImage")), Qt::LeftButton);
    EXPECT_EQ(scan.actions.imagePicks, 1);
    EXPECT_TRUE(scan.page) << "the page stays while a picture is picked";
}

TEST(ScanPageTest, WhileTheApplicationIsInactiveCapturesAreIgnored)
{
    ProfilesWorld world;
    OpenScan scan(true, ScanRules::Torch::off);
    scan.page->setActive(false);
    EXPECT_EQ(scan.log.stops, 1);
    // The same code is handed over again after reactivation, so the only difference between the
    // two calls is the page's active state.
    scan.page->handleCapture({ScanRules::Code{QStringLiteral("https://a"), true}});
    EXPECT_TRUE(scan.page) << "a code seen while inactive is not handled";
    scan.page->setActive(true);
    // One start on opening and one on becoming active again.
    EXPECT_EQ(scan.log.starts, 2);
    scan.page->handleCapture({ScanRules::Code{QStringLiteral("https://a"), true}});
    EXPECT_EQ(scan.closed()->toString(), QStringLiteral("https://a"));
}

TEST(ScanPageTest, AFrameWithACodeInTheScanWindowIsRead)
{
    ProfilesWorld world;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.png"));
    ASSERT_TRUE(writeQrImage(path, "https://sub.example/frame"));
    const QImage code(path);
    // A camera frame the size of the window with the code in its middle.
    QImage frame(900, 600, QImage::Format_RGB32);
    frame.fill(Qt::white);
    {
        QPainter painter(&frame);
        // The code covers 300 to 600 across and 150 to 450 down. The scan window of a 900 by 600
        // page is the 400 square from (250, 100) to (650, 500), so the code lies wholly inside it
        // with white around it.
        painter.drawImage(QRect(300, 150, 300, 300), code);
    }
    // Uses the real QR reader in place of a scripted answer, so cropping, decoding and closing are
    // tested together.
    OpenScan scan(true, ScanRules::Torch::off, [](const QImage& image) { return QrCodeReader::readFirst(image); });
    EXPECT_EQ(scan.page->scanWindow().width(), 400);
    scan.source->frames(frame);
    const std::optional<QVariant> result = scan.closed();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->toString(), QStringLiteral("https://sub.example/frame"));
}

/// A camera frame the size of the window, blank.
QImage blankFrame()
{
    QImage frame(900, 600, QImage::Format_RGB32);
    frame.fill(Qt::white);
    return frame;
}

TEST(ScanPageTest, ACameraThatFailsSaysSoInTheUsersLanguageAndCanBeTriedAgain)
{
    ProfilesWorld world;
    // The escape in the Persian text is a zero-width non-joiner. It cannot be seen in an editor
    // but counts in the comparison.
    for (const auto& [persian, text] :
        {std::pair{false, u"The camera could not be started"_s}, std::pair{true, u"دوربین راه\u200Cاندازی نشد"_s}}) {
        SCOPED_TRACE(persian ? "Persian" : "English");
        // Set before the page is opened, so the page is built in that language, and restored at
        // the end of each round.
        ScopedPersian language(persian);
        OpenScan scan(true, ScanRules::Torch::off, [](const QImage&) { return std::optional<QString>(); });
        EXPECT_FALSE(scan.child("scanFailure")->isVisible());
        // Plays the camera reporting an error; the page has to stop it, show the message and
        // refuse frames until the user retries.
        scan.source->failed();
        EXPECT_TRUE(scan.page->hasFailed());
        EXPECT_TRUE(scan.child("scanFailure")->isVisible());
        EXPECT_EQ(scan.child<PlainLabel>("scanFailureText")->text(), text);
        EXPECT_EQ(scan.log.stops, 1);
        EXPECT_FALSE(scan.page->isScanning());
        scan.source->frames(blankFrame());
        EXPECT_FALSE(scan.page->isDecoding()) << "no frame is read while the camera has failed";
        scan.page->setActive(true);
        EXPECT_EQ(scan.log.starts, 1) << "only the user starts a failed camera again";

        QTest::mouseClick(scan.child<QPushButton>("scanRetry"), Qt::LeftButton);
        EXPECT_EQ(scan.log.starts, 2);
        EXPECT_FALSE(scan.child("scanFailure")->isVisible());
        EXPECT_TRUE(scan.page->isScanning());

        // Fails a second time so that the close button is pressed while the failure is showing.
        scan.source->failed();
        QTest::mouseClick(scan.child<IconButton>("scanClose"), Qt::LeftButton);
        EXPECT_FALSE(scan.closed().has_value()) << "the way back stays";
    }
}

TEST(ScanPageTest, ACameraThatRunsWithoutSendingAPictureSaysSoAndCanBeTriedAgain)
{
    ProfilesWorld world;
    using std::chrono::milliseconds;
    struct Case {
        const char* name;
        std::function<void(FakeFrameSource&, ScanPage&)> run;
    };
    // None of these may end in a failure: a picture answers the wait whether it comes after or
    // before the camera's word that it runs, and a camera the page itself stopped owes no picture.
    const Case working[] = {
        {"a camera that sends a picture",
            [](FakeFrameSource& camera, ScanPage&) {
                camera.active();
                camera.frames(blankFrame());
            }},
        {"a picture that comes before the camera says it runs",
            [](FakeFrameSource& camera, ScanPage&) {
                camera.frames(blankFrame());
                camera.active();
            }},
        {"a camera stopped while the application is inactive",
            [](FakeFrameSource& camera, ScanPage& page) {
                camera.active();
                page.setActive(false);
            }},
    };
    // Held by pointer because each fake camera refers to the log inside its OpenScan, which must
    // not move when the vector grows.
    std::vector<std::unique_ptr<OpenScan>> scans;
    for (const Case& c : working) {
        // A wait of 1 ms would run out long before the silent camera's 20 ms, so a page that
        // wrongly kept waiting would have failed by the time it is checked.
        scans.push_back(std::make_unique<OpenScan>(true, ScanRules::Torch::off, ScanPage::Decoder(), milliseconds(1)));
        c.run(*scans.back()->source, *scans.back()->page);
    }
    // The silent camera's wait is the longest: once it has run out, so have all the others.
    OpenScan silent(true, ScanRules::Torch::off, {}, milliseconds(20));
    // The camera says it runs and then sends nothing; that alone has to lead to the failure.
    silent.source->active();
    ASSERT_TRUE(waitUntil([&] { return silent.page->hasFailed(); }));
    for (std::size_t i = 0; i < scans.size(); ++i) {
        EXPECT_FALSE(scans[i]->page->hasFailed()) << working[i].name;
    }
    EXPECT_TRUE(silent.child("scanFailure")->isVisible());
    // A silent camera gives the same message as one that reports an error.
    EXPECT_EQ(silent.child<PlainLabel>("scanFailureText")->text(), appLocalizations().cameraStartFailed());
    EXPECT_EQ(silent.log.stops, 1);
    EXPECT_FALSE(silent.page->isScanning());
    silent.source->frames(blankFrame());
    EXPECT_TRUE(silent.page->hasFailed()) << "a picture still on its way from the stopped camera changes nothing";

    QTest::mouseClick(silent.child<QPushButton>("scanRetry"), Qt::LeftButton);
    EXPECT_EQ(silent.log.starts, 2);
    EXPECT_FALSE(silent.page->hasFailed());
    // Without this call after the retry there would be no running camera to wait for, so the
    // second failure proves the wait is set up anew.
    silent.source->active();
    EXPECT_TRUE(waitUntil([&] { return silent.page->hasFailed(); })) << "the camera started again is awaited again";
}

TEST(ScanPageTest, FramesAreReadOnAWorkerOneAtATime)
{
    ProfilesWorld world;
    // Shared by the test and the decoder's copies; the two values are atomic because the worker
    // writes them while the interface thread reads them.
    struct Reads {
        std::atomic<int> count{0};
        std::atomic<bool> onWorker{true};
        std::promise<void> release;
    };
    auto reads = std::make_shared<Reads>();
    // A shared future can be copied, which the lambda needs to fit in a std::function; a plain
    // future can only be moved.
    std::shared_future<void> released = reads->release.get_future().share();
    QThread* ui = QThread::currentThread();
    OpenScan scan(true, ScanRules::Torch::off, [reads, released, ui](const QImage&) -> std::optional<QString> {
        ++reads->count;
        // Returns at once on the interface thread. Waiting there would hang the test, as the same
        // thread has to release the promise further down.
        if (QThread::currentThread() == ui) {
            reads->onWorker = false;
            return std::nullopt;
        }
        released.wait();
        return u"https://sub.example/worker"_s;
    });
    // The first frame's read is held by the promise, so the other four arrive while it is under
    // way and have to be dropped.
    for (int i = 0; i < 5; ++i) {
        scan.source->frames(blankFrame());
    }
    // A decoder run directly inside the frame handler would have cleared this flag before the loop
    // ended.
    EXPECT_TRUE(reads->onWorker) << "the interface thread reads no frame";
    EXPECT_TRUE(scan.page->isDecoding());
    reads->release.set_value();
    // The worker's answer comes back through the event loop, so the page closes only while events
    // are being run.
    ASSERT_TRUE(waitUntil([&] { return !scan.page; }));
    const std::optional<QVariant> result = scan.closed();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->toString(), u"https://sub.example/worker"_s);
    EXPECT_EQ(reads->count, 1) << "the frames that came during the read were dropped";
}

TEST(ScanPageTest, APageClosedWhileAFrameIsReadIsLeftAlone)
{
    ProfilesWorld world;
    auto release = std::make_shared<std::promise<void>>();
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::shared_future<void> released = release->get_future().share();
    QThread* ui = QThread::currentThread();
    OpenScan scan(true, ScanRules::Torch::off, [released, done, ui](const QImage&) -> std::optional<QString> {
        // Only a worker waits; the interface thread would block itself, since it is the one that
        // releases the promise.
        if (QThread::currentThread() != ui) {
            released.wait();
        }
        // A promise can be set only once, so this test feeds a single frame.
        done->set_value();
        return u"https://sub.example/late"_s;
    });
    scan.source->frames(blankFrame());
    QTest::mouseClick(scan.child<IconButton>("scanClose"), Qt::LeftButton);
    EXPECT_FALSE(scan.closed().has_value());
    // Carries out the pending deleteLater calls, which running events outside an event loop may
    // leave undone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(scan.page) << "the page goes without waiting for the read";
    // Released only after the page is gone, so the read is sure to end with nobody left to receive
    // it.
    release->set_value();
    finished.wait();
    // The read's answer would arrive now; the page it was for is gone.
    QCoreApplication::processEvents();
    // The decoder signals before it returns, so its answer may be posted a little after the wait
    // ends. Yielding and running events once more gives a late answer the chance to arrive and
    // show a use of the deleted page.
    QThread::yieldCurrentThread();
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace veskar
