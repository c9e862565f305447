/*
 * Shows one optional message as a tinted band: a text beside a check, error or info icon or, for
 * kind 3, a spinner. setMessage() stores the message and runs applyTheme(), which puts text, font,
 * colour and icon into the child widgets; paintEvent() draws the band from the same stored
 * message. Without a message the bar is hidden and both return early.
 */
#include "pages/dashboard/SheetStatusBar.h"

#include "widgets/ColorExtension.h"
#include "widgets/Icons.h"
#include "widgets/PlainLabel.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace veskar {

SheetStatusBar::SheetStatusBar(QWidget* parent)
    : Themed<QWidget>(parent), m_marker(new PlainLabel(this)), m_spinner(new ProgressSpinner(this)),
      m_text(new PlainLabel(this))
{
    setObjectName(QStringLiteral("sheetStatusBar"));
    m_text->setObjectName(QStringLiteral("sheetStatusText"));
    m_text->setWordWrap(true);
    m_spinner->setFixedSize(16, 16);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 12);
    layout->setSpacing(8);
    layout->addWidget(m_marker);
    layout->addWidget(m_spinner);
    layout->addWidget(m_text, 1);
    setMessage(std::nullopt);
}

// Kinds other than 1 and 2, so also the spinner's kind 3, share the blue.
QColor SheetStatusBar::kindColor(int kind)
{
    switch (kind) {
    case 1:
        return QColor(0xFF2E7D32);
    case 2:
        return QColor(0xFFD32F2F);
    default:
        return QColor(0xFF1976D2);
    }
}

QString SheetStatusBar::text() const
{
    return m_message ? m_message->text : QString();
}

void SheetStatusBar::setMessage(const std::optional<ProxySelectorRules::MessageData>& message)
{
    // Stored first, because applyTheme() reads it for the text as well as the colours.
    m_message = message;
    setVisible(m_message.has_value());
    applyTheme();
    // The text wraps, so a new message may need another height.
    updateGeometry();
}

void SheetStatusBar::applyTheme()
{
    if (!m_message) {
        return;
    }
    const int kind = m_message->kind;
    const QColor colour = kindColor(kind);
    const Theme& t = theme();
    QFont font = t.font(t.textTheme().bodyMedium);
    font.setPixelSize(14);
    m_text->setFont(font);
    m_text->setText(m_message->text);
    ColorExtension::setTextColour(m_text, colour);
    // Spinner and marker take turns in the same place. Kind 0, for example, gets the marker with
    // the info icon.
    m_spinner->setVisible(kind == 3);
    m_marker->setVisible(kind != 3);
    const QString icon = kind == 1 ? QStringLiteral("check")
        : kind == 2                ? QStringLiteral("error")
                                   : QStringLiteral("info");
    m_marker->setPixmap(Icons::pixmap(icon, colour, 16, devicePixelRatioF()));
    update();
}

void SheetStatusBar::paintEvent(QPaintEvent*)
{
    if (!m_message) {
        return;
    }
    QPainter painter(this);
    const QColor colour = kindColor(m_message->kind);
    QColor tint = colour;
    tint.setAlphaF(0.1);
    // The surface colour goes down first, so that the 10% tint blends with it.
    painter.fillRect(rect(), theme().colorScheme().surfaceContainerLow);
    painter.fillRect(rect(), tint);
    QColor line = colour;
    line.setAlphaF(0.3);
    painter.fillRect(QRect(0, 0, width(), 1), line);
}

}  // namespace veskar
