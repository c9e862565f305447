#include "shell/Window.h"
#include "base/SingleInstanceLock.h"
#include "shell/Render.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace veskar {
namespace {

using namespace std::chrono_literals;

// Counts the events of one type a widget receives.
class EventCounter : public QObject {
public:
    EventCounter(QObject* watched, QEvent::Type type, int& count) : m_type(type), m_count(count)
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            ++m_count;
        return false;
    }

private:
    QEvent::Type m_type;
    int& m_count;
};

// Only another running instance ends start-up quietly; a lock that cannot be taken at all is
// told to the user and ends with an error.
TEST(Window, InstanceLockOutcomes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("home/Veskar.lock"));
    QStringList told;
    const auto tell = [&](const QString& message) {
        told << message;
    };

    SingleInstanceLock first(path);
    EXPECT_EQ(Window::takeInstanceLock(first, tell), std::nullopt);
    SingleInstanceLock second(path);
    EXPECT_EQ(Window::takeInstanceLock(second, tell), 0);
    EXPECT_TRUE(told.isEmpty());

    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("other/Veskar.lock")));  // a folder in the file's place
    SingleInstanceLock broken(dir.filePath(QStringLiteral("other/Veskar.lock")));
    EXPECT_EQ(Window::takeInstanceLock(broken, tell), 1);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(QDir::toNativeSeparators(dir.filePath(QStringLiteral("other/Veskar.lock")))));
}

TEST(Window, InitRestoresTheStoredGeometryWithoutShowing)
{
    QWidget widget;
    Window window(&widget, nullptr);
    WindowProps props;
    props.left = 120;
    props.top = 90;
    props.width = 1000;
    props.height = 700;
    window.init(props, {{QRect(0, 0, 1920, 1040), QSize(1920, 1080)}});
    EXPECT_FALSE(widget.isVisible());
    EXPECT_TRUE(widget.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(widget.pos(), QPoint(120, 90));
    EXPECT_EQ(widget.size(), QSize(1000, 700));
    EXPECT_EQ(widget.minimumSize(), QSize(380, 500));
}

// As the application opens its window: set up from the stored geometry over the screens the
// system reports, then shown. A window stored at (0, 0) as large as the screen or larger opens
// whole on the screen's available area, its title bar's buttons in reach.
TEST(Window, OpensWholeOnTheScreenWhateverSizeWasStored)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    const QSize full = screen->geometry().size();
    for (const QSize storedSize : {full, full * 2, QSize(900, 600)}) {
        QWidget frame;
        auto* layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(0, 0, 0, 0);
        Window window(&frame, nullptr);
        WindowProps props;
        props.left = 0;
        props.top = 0;
        props.width = storedSize.width();
        props.height = storedSize.height();
        window.init(props, Window::displays());
        window.show();
        const QRect at = frame.frameGeometry();
        EXPECT_TRUE(available.contains(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
        EXPECT_EQ(frame.size(), storedSize.boundedTo(available.size()));
    }
}

// Restyling every widget of a built window was a good part of the time to the first window.
TEST(Window, InitDoesNotRestyleContentMadeAfterTheWindow)
{
    QWidget widget;
    widget.setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    Window window(&widget, nullptr);
    auto* label = new QLabel(QStringLiteral("content"), &widget);
    label->ensurePolished();
    int restyled = 0;
    EventCounter counter(label, QEvent::StyleChange, restyled);
    window.init(WindowProps{}, {{QRect(0, 0, 1920, 1040), QSize(1920, 1080)}});
    EXPECT_TRUE(widget.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(restyled, 0);
}

TEST(Window, ShowResumesDrawingAndHidePausesIt)
{
    QWidget widget;
    Render render(&widget, 0ms);
    Window window(&widget, &render);
    window.show();
    EXPECT_TRUE(window.isVisible());
    window.hide();
    EXPECT_FALSE(window.isVisible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(render.paused());
    widget.setWindowState(Qt::WindowMinimized);
    window.show();
    EXPECT_FALSE(render.paused());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(widget.isMinimized());
}

// Start-up work that waits for the first frame runs once, after the window has drawn it; a window
// that is never on the screen does not hold it back for good, and a window that is gone never
// runs it.
TEST(Window, AfterFirstFrameRunsOnceTheFrameIsDrawn)
{
    QWidget widget;
    int painted = 0;
    EventCounter paints(&widget, QEvent::Paint, painted);
    Window window(&widget, nullptr);
    window.show();
    int runs = 0;
    int paintedAtRun = -1;
    window.afterFirstFrame(60s, [&] {
        ++runs;
        paintedAtRun = painted;
    });
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 5000));
    EXPECT_GE(paintedAtRun, 1);
    // Shown again later: the work is not run again.
    window.hide();
    window.show();
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

TEST(Window, AfterFirstFrameGoesOnWithoutAFrameAfterTheWait)
{
    QWidget widget;
    Window window(&widget, nullptr);
    int runs = 0;
    window.afterFirstFrame(20ms, [&] { ++runs; });
    QTest::qWait(5);
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

TEST(Window, AfterFirstFrameNeverRunsOnceTheWindowIsGone)
{
    auto widget = std::make_unique<QWidget>();
    Window window(widget.get(), nullptr);
    window.show();
    int runs = 0;
    window.afterFirstFrame(20ms, [&] { ++runs; });
    widget.reset();
    QTest::qWait(100);
    EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace veskar
