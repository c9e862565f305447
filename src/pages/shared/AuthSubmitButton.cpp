/*
 * A taller BusyButton that draws its named icon into a pixmap of one colour and direction. Because
 * both are fixed in the pixmap, refreshIcon runs again whenever either changes.
 */
#include "pages/shared/AuthSubmitButton.h"

#include "widgets/Icons.h"
#include "widgets/ThemeHost.h"

#include <QEvent>

namespace veskar {

namespace {

constexpr int kIconSize = 20;

}  // namespace

AuthSubmitButton::AuthSubmitButton(const QString& text, const QString& icon, QWidget* parent)
    : BusyButton(text, parent), m_iconName(icon)
{
    // The kit's buttons are one height; the form's button is taller, and rounded less than a
    // pill.
    setFixedHeight(kHeight);
    setProperty("cornerRadius", 12);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Must be set before refreshIcon, which draws with it.
    m_iconColor = ThemeHost::of(this).colorScheme().onPrimary;
    refreshIcon();
}

void AuthSubmitButton::setIconColor(const QColor& color)
{
    m_iconColor = color;
    refreshIcon();
}

void AuthSubmitButton::changeEvent(QEvent* event)
{
    BusyButton::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        refreshIcon();
    }
}

void AuthSubmitButton::refreshIcon()
{
    // A button made without an icon name stays text only, whatever its colour or direction.
    if (m_iconName.isEmpty()) {
        return;
    }
    setIcon(QIcon(Icons::pixmap(m_iconName, m_iconColor, kIconSize, 2.0, layoutDirection())));
}

}  // namespace veskar
