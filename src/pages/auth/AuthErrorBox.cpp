/*
 * Shows an error message in a tinted, outlined box that is hidden while there is no message.
 * setText() drives both the label and the visibility, and text() reads them back together. The
 * text, outline and fill colours are fixed; only the font comes from the theme.
 */
#include "pages/auth/AuthErrorBox.h"

#include "widgets/Icons.h"
#include "widgets/PlainLabel.h"

#include <QHBoxLayout>
#include <QPainter>

namespace veskar {
namespace {

constexpr int kAuthErrorBoxIconSize = 20;

// The text stays dark red on the light tint in both brightnesses, so it reads the same way.
const QColor kText(0xB7, 0x1C, 0x1C);
const QColor kBorder(0xE5, 0x39, 0x35);
const QColor kFill(0xFF, 0xEB, 0xEE);

}  // namespace

AuthErrorBox::AuthErrorBox(bool withIcon, QWidget* parent) : Themed<QWidget>(parent), m_withIcon(withIcon)
{
    setObjectName(QStringLiteral("authErrorBox"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    if (withIcon) {
        m_icon = new PlainLabel;
        m_icon->setFixedSize(kAuthErrorBoxIconSize, kAuthErrorBoxIconSize);
        row->addWidget(m_icon, 0, Qt::AlignTop);
    }
    m_label = new PlainLabel;
    m_label->setObjectName(QStringLiteral("authErrorText"));
    m_label->setWordWrap(true);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_label->setAlignment(withIcon ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    row->addWidget(m_label, 1);
    // Hiding explicitly keeps the empty box from appearing along with its parent.
    hide();
    applyTheme();
}

void AuthErrorBox::setText(const std::optional<QString>& text)
{
    m_label->setText(text.value_or(QString()));
    // Visibility follows whether a value is present, not its length: an empty string still shows
    // the box.
    setVisible(text.has_value());
}

QString AuthErrorBox::text() const
{
    // isHidden() reports only the box's own explicit state, so a message can be read back even
    // before the parent is on screen.
    return isHidden() ? QString() : m_label->text();
}

void AuthErrorBox::applyTheme()
{
    const Theme& t = theme();
    m_label->setFont(t.font(t.textTheme().bodyMedium));
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, kText);
    m_label->setPalette(palette);
    if (m_icon)
        m_icon->setPixmap(Icons::pixmap(QStringLiteral("error"), kBorder, kAuthErrorBoxIconSize));
}

void AuthErrorBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kBorder, 1));
    p.setBrush(kFill);
    // The half-pixel inset centres the 1-pixel outline on whole pixels and keeps it inside the
    // widget: at width 100 it runs from 0.5 to 99.5.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

}  // namespace veskar
