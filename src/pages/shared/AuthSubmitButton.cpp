#include "pages/shared/AuthSubmitButton.h"

#include "widgets/Icons.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/ThemeHost.h"

namespace veskar {
namespace {

constexpr int kSpinnerSize = 24;

}  // namespace

AuthSubmitButton::AuthSubmitButton(const QString& text, const QString& icon, QWidget* parent)
    : QPushButton(text, parent), m_text(text)
{
    // The kit's buttons are one height; the form's button is taller, and rounded less than a
    // pill.
    setFixedHeight(kHeight);
    setProperty("cornerRadius", 12);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (!icon.isEmpty()) {
        const QColor color = ThemeHost::of(this).colorScheme().onPrimary;
        setIcon(QIcon(Icons::pixmap(icon, color, 20)));
    }
    m_spinner = new ProgressSpinner(this);
    m_spinner->setFixedSize(kSpinnerSize, kSpinnerSize);
    m_spinner->hide();
}

void AuthSubmitButton::setBusy(bool busy)
{
    m_busy = busy;
    setEnabled(!busy);
    QPushButton::setText(busy ? QString() : m_text);
    m_spinner->setVisible(busy);
}

void AuthSubmitButton::setLabel(const QString& text)
{
    m_text = text;
    if (!m_busy)
        QPushButton::setText(text);
}

void AuthSubmitButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    m_spinner->move((width() - kSpinnerSize) / 2, (height() - kSpinnerSize) / 2);
}

}  // namespace veskar
