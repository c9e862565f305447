#include "shell/WindowHeader.h"

#include "l10n/AppLocalizations.h"
#include "shell/AppIcon.h"
#include "widgets/ColorExtension.h"
#include "widgets/IconButton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace veskar {
namespace {

IconButton* headerButton(const QString& icon, const QString& name, QWidget* parent)
{
    auto* button = new IconButton(icon, parent);
    button->setObjectName(name);
    // Like a system title bar, the buttons answer the pointer only: the keyboard focus never
    // rests on them, so a key meant for the page (a Space) cannot pin or close the window.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

WindowHeader::WindowHeader(QWidget* parent)
    : Themed<QWidget>(parent), m_pin(headerButton(QStringLiteral("pin"), QStringLiteral("pinButton"), this)),
      m_minimize(headerButton(QStringLiteral("minimize"), QStringLiteral("minimizeButton"), this)),
      m_maximize(headerButton(QStringLiteral("maximize"), QStringLiteral("maximizeButton"), this)),
      m_close(headerButton(QStringLiteral("close"), QStringLiteral("closeButton"), this))
{
    setObjectName(QStringLiteral("windowHeader"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    placeMargins(row);
    row->setSpacing(0);
    row->addWidget(new AppIcon(this));
    row->addStretch(1);
    for (IconButton* button : {m_pin, m_minimize, m_maximize, m_close}) {
        button->setBoxSize(kHeight);
        row->addWidget(button);
    }
    connect(m_pin, &IconButton::clicked, this, &WindowHeader::togglePinned);
    connect(m_minimize, &IconButton::clicked, this, &WindowHeader::minimize);
    connect(m_maximize, &IconButton::clicked, this, &WindowHeader::toggleMaximized);
    connect(m_close, &IconButton::clicked, this, [this] {
        emit closeRequested();
        // The same close the system asks for: whoever decides about closing (hide to the tray
        // or exit) sees it as such.
        window()->close();
    });
    showFlags();
}

void WindowHeader::placeMargins(QLayout* row) const
{
    // The gap belongs beside the icon, which changes sides with the reading direction; the
    // buttons reach the window's edge.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    row->setContentsMargins(rightToLeft ? 0 : 8, 0, rightToLeft ? 8 : 0, 0);
}

void WindowHeader::changeEvent(QEvent* event)
{
    Themed<QWidget>::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange && layout())
        placeMargins(layout());
}

void WindowHeader::togglePinned()
{
    m_pinned = !m_pinned;
    showFlags();
    // Through the native window: QWidget::setWindowFlag would hide a shown window.
    if (QWindow* handle = window()->windowHandle()) {
        handle->setFlag(Qt::WindowStaysOnTopHint, m_pinned);
    } else {
        window()->setWindowFlag(Qt::WindowStaysOnTopHint, m_pinned);
    }
}

void WindowHeader::minimize()
{
    window()->showMinimized();
}

void WindowHeader::toggleMaximized()
{
    // The flag turns first so the icon changes at once, whatever the window does.
    m_maximized = !m_maximized;
    showFlags();
    if (m_maximized) {
        window()->showMaximized();
    } else {
        window()->showNormal();
    }
}

void WindowHeader::showFlags()
{
    m_pin->setIconName(m_pinned ? QStringLiteral("pin-filled") : QStringLiteral("pin"));
    m_maximize->setIconName(m_maximized ? QStringLiteral("restore") : QStringLiteral("maximize"));
    m_maximize->setIconSize(m_maximized ? 20 : 0);
    retranslate();
}

void WindowHeader::retranslate()
{
    // What each button does now, for the pointer's tooltip and for assistive tools.
    const AppLocalizations& texts = appLocalizations();
    m_pin->setToolTip(m_pinned ? texts.unpinWindow() : texts.pinWindow());
    m_minimize->setToolTip(texts.minimizeWindow());
    m_maximize->setToolTip(m_maximized ? texts.restoreWindow() : texts.maximizeWindow());
    m_close->setToolTip(texts.close());
}

void WindowHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ColorExtension::toSoft(theme().colorScheme().secondary));
}

void WindowHeader::showEvent(QShowEvent* event)
{
    Themed<QWidget>::showEvent(event);
    if (m_flagsRead) {
        return;
    }
    m_flagsRead = true;
    const QWidget* w = window();
    m_maximized = w->isMaximized();
    m_pinned = w->windowHandle() ? w->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint)
                                 : w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    showFlags();
}

void WindowHeader::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressAt = event->position().toPoint();
    }
}

void WindowHeader::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressAt ||
        (event->position().toPoint() - *m_pressAt).manhattanLength() < QApplication::startDragDistance()) {
        return;
    }
    m_pressAt.reset();
    if (QWindow* handle = window()->windowHandle()) {
        handle->startSystemMove();
    }
}

void WindowHeader::mouseReleaseEvent(QMouseEvent*)
{
    m_pressAt.reset();
}

void WindowHeader::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressAt.reset();
        toggleMaximized();
    }
}

}  // namespace veskar
