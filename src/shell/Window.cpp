#include "shell/Window.h"

#include "base/SingleInstanceLock.h"
#include "shell/Render.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace veskar {
namespace {

/// Waits beside a window for its first exposure, which the window draws and hands to the screen
/// while handling it; the work runs in the next turn of the event loop, after that.
class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWidget& widget, std::function<void()> work, std::chrono::milliseconds fallback)
        : QObject(&widget), m_work(std::move(work))
    {
        if (QWindow* window = widget.windowHandle()) {
            if (window->isExposed()) {
                runSoon();
            } else {
                window->installEventFilter(this);
            }
        }
        QTimer::singleShot(fallback, this, [this] { run(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            runSoon();
        }
        return false;
    }

private:
    void runSoon()
    {
        QTimer::singleShot(0, this, [this] { run(); });
    }

    void run()
    {
        if (!m_work) {
            return;
        }
        const std::function<void()> work = std::exchange(m_work, nullptr);
        deleteLater();
        work();
    }

    std::function<void()> m_work;
};

}  // namespace

Window::Window(QWidget* widget, Render* render) : m_widget(widget), m_render(render)
{
    // Frameless from the start: changing a top-level widget's flags once it has content moves
    // it to a new native window, which restyles every widget inside.
    if (m_widget) {
        m_widget->setWindowFlag(Qt::FramelessWindowHint, true);
    }
}

std::optional<int> Window::takeInstanceLock(SingleInstanceLock& lock,
    const std::function<void(const QString& message)>& reportError)
{
    switch (lock.take()) {
    case SingleInstanceLock::Outcome::acquired:
        return std::nullopt;
    case SingleInstanceLock::Outcome::heldElsewhere:
        return 0;
    case SingleInstanceLock::Outcome::failed:
        break;
    }
    // Ending quietly here would look like a start that never happened.
    reportError(QStringLiteral("The application cannot start: its lock file %1 could not be created or locked. "
                               "Check that the folder exists and can be written.")
                    .arg(QDir::toNativeSeparators(lock.path())));
    return 1;
}

QList<WindowPlacement::Display> Window::displays()
{
    // The primary display first: a window without a place of its own opens there.
    QList<WindowPlacement::Display> result;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) {
        result.append({primary->availableGeometry(), primary->geometry().size()});
    }
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) {
            result.append({screen->availableGeometry(), screen->geometry().size()});
        }
    }
    return result;
}

void Window::init(const WindowProps& props, const QList<WindowPlacement::Display>& displays)
{
    if (!m_widget) {
        return;
    }
    m_widget->setWindowFlag(Qt::FramelessWindowHint, true);
    const WindowPlacement placement = WindowPlacement::decide(props, displays, kMinimumSize);
    m_widget->setWindowState(Qt::WindowNoState);
    m_widget->setMinimumSize(placement.minimum);
    m_widget->resize(placement.frame.size());
    m_widget->move(placement.frame.topLeft());
}

void Window::show()
{
    if (m_render) {
        m_render->resume();
    }
    if (!m_widget) {
        return;
    }
    if (m_widget->isMinimized()) {
        m_widget->setWindowState(m_widget->windowState() & ~Qt::WindowMinimized);
    }
    m_widget->show();
    m_widget->raise();
    m_widget->activateWindow();
}

void Window::afterFirstFrame(std::chrono::milliseconds fallback, std::function<void()> work)
{
    if (m_widget) {
        new FirstFrameWatch(*m_widget, std::move(work), fallback);
    }
}

void Window::hide()
{
    if (m_render) {
        m_render->pause();
    }
    if (m_widget) {
        m_widget->hide();
    }
}

bool Window::isVisible() const
{
    return m_widget && m_widget->isVisible();
}

void Window::exitProcess(int exitCode)
{
    if (m_widget) {
        m_widget->hide();
    }
    QCoreApplication::exit(exitCode);
}

}  // namespace veskar
