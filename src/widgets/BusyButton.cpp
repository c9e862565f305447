#include "widgets/BusyButton.h"

#include "widgets/ProgressSpinner.h"
#include "widgets/Theme.h"
#include "widgets/ThemeHost.h"

#include <algorithm>

namespace veskar {

BusyButton::BusyButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent), m_text(text), m_spinner(new ProgressSpinner(this))
{
    m_spinner->hide();
}

void BusyButton::setBusy(bool busy)
{
    if (busy && !m_busy) {
        // As wide as with its text, so that the row around it does not move.
        m_minimumWidth = minimumWidth();
        setMinimumWidth(std::max(m_minimumWidth, sizeHint().width()));
    } else if (!busy && m_busy) {
        setMinimumWidth(m_minimumWidth);
    }
    m_busy = busy;
    setEnabled(!busy);
    QPushButton::setText(busy ? QString() : m_text);
    // The spinner takes the text's place on screen, not for assistive tools.
    setAccessibleName(busy ? m_text : QString());
    m_spinner->setVisible(busy);
    placeSpinner();
}

void BusyButton::setLabel(const QString& text)
{
    m_text = text;
    if (!m_busy) {
        QPushButton::setText(text);
    } else {
        setAccessibleName(text);
    }
}

void BusyButton::setSpinnerName(const QString& name)
{
    m_spinner->setObjectName(name);
}

void BusyButton::placeSpinner()
{
    const int side = ThemeHost::of(this).tokens().sizes.icon;
    m_spinner->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
}

void BusyButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    placeSpinner();
}

}  // namespace veskar
