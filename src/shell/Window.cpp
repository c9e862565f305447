#include "shell/Window.h"

#include "core/SingleInstanceLock.h"
#include "shell/Render.h"
#include "shell/WindowHeader.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace veskar {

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
    QList<WindowPlacement::Display> result;
    for (const QScreen* screen : QGuiApplication::screens()) {
        result.append({screen->availableGeometry(), screen->geometry().size()});
    }
    return result;
}

void Window::init(const WindowProps& props, const QList<WindowPlacement::Display>& displays)
{
    if (!m_widget) {
        return;
    }
    m_widget->setWindowFlag(Qt::FramelessWindowHint, true);
    const WindowPlacement placement = WindowPlacement::decide(props, displays, WindowHeader::kHeight);
    switch (placement.kind) {
    case WindowPlacement::Kind::centre:
        // By the size the window has now; the stored size comes after.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            m_widget->move(screen->availableGeometry().center() - m_widget->rect().center());
        }
        break;
    case WindowPlacement::Kind::moveTo:
        m_widget->move(placement.at.toPoint());
        break;
    case WindowPlacement::Kind::leave:
        break;
    }
    m_widget->setWindowState(Qt::WindowNoState);
    m_widget->resize(qRound(props.width), qRound(props.height));
    m_widget->setMinimumSize(kMinimumSize);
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
