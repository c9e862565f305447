#include "pages/auth/AuthField.h"

#include "widgets/IconButton.h"
#include "widgets/IconView.h"
#include "widgets/PlainLabel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace veskar {
namespace {

constexpr int kFieldHeight = 44;
constexpr int kAuthFieldIconSize = 20;
constexpr int kEyeBox = 36;
constexpr int kEyeInset = 4;
// The leading icon's distance from the field's edge, and the gap between it and the text.
constexpr int kLeadingInset = 12;
constexpr int kLeadingGap = 8;

}  // namespace

AuthField::AuthField(const Config& config, QWidget* parent) : Themed<QWidget>(parent)
{
    setObjectName(config.objectName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_caption = new PlainLabel(config.caption);
    m_caption->setObjectName(config.objectName + QStringLiteral("Caption"));
    column->addWidget(m_caption);
    m_row = new QHBoxLayout;
    m_row->setSpacing(8);
    m_edit = new QLineEdit;
    m_edit->setObjectName(config.objectName + QStringLiteral("Edit"));
    m_edit->setPlaceholderText(config.hint);
    m_edit->setMinimumHeight(kFieldHeight);
    m_row->addWidget(m_edit, 1);
    column->addLayout(m_row);
    // A picture of what the field holds, drawn inside it: nothing to press, so no button.
    m_leading = new IconView(config.icon, m_edit);
    m_leading->setObjectName(config.objectName + QStringLiteral("Icon"));
    m_leading->setIconSize(kAuthFieldIconSize);
    m_leading->setFixedSize(kAuthFieldIconSize, kAuthFieldIconSize);
    m_leading->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_edit->installEventFilter(this);
    // The caption names the text box for assistive tools too.
    m_caption->setBuddy(m_edit);
    if (config.password) {
        m_edit->setEchoMode(QLineEdit::Password);
        // The eye sits inside the field at its end; the text stops short of it.
        m_eye = new IconButton(QStringLiteral("eye"), m_edit);
        m_eye->setObjectName(config.objectName + QStringLiteral("Eye"));
        m_eye->setBoxSize(kEyeBox);
        m_eye->setIconSize(kAuthFieldIconSize);
        m_eye->setCursor(Qt::PointingHandCursor);
        connect(m_eye, &IconButton::clicked, this, [this] { showText(!isTextShown()); });
    }
    placeParts();
    m_message = new PlainLabel;
    m_message->setObjectName(config.objectName + QStringLiteral("Message"));
    m_message->setWordWrap(true);
    m_message->hide();
    column->addWidget(m_message);
    connect(m_edit, &QLineEdit::returnPressed, this, &AuthField::submitted);
    connect(m_edit, &QLineEdit::textEdited, this, &AuthField::textEdited);
    applyTheme();
}

bool AuthField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange))
        placeParts();
    return Themed<QWidget>::eventFilter(watched, event);
}

void AuthField::placeParts()
{
    // The icon at the start the text runs from, the eye at its end; the text's margins are
    // physical sides, so they turn with the direction too.
    const Qt::LayoutDirection direction = m_edit->layoutDirection();
    const QRect start(kLeadingInset, (m_edit->height() - kAuthFieldIconSize) / 2, kAuthFieldIconSize,
        kAuthFieldIconSize);
    m_leading->setGeometry(QStyle::visualRect(direction, m_edit->rect(), start));
    const int before = kLeadingInset + kAuthFieldIconSize + kLeadingGap;
    int after = 0;
    if (m_eye) {
        const QRect end(m_edit->width() - kEyeBox - kEyeInset, (m_edit->height() - kEyeBox) / 2, kEyeBox, kEyeBox);
        m_eye->setGeometry(QStyle::visualRect(direction, m_edit->rect(), end));
        after = kEyeBox;
    }
    const bool rightToLeft = direction == Qt::RightToLeft;
    m_edit->setTextMargins(rightToLeft ? after : before, 0, rightToLeft ? before : after, 0);
}

QString AuthField::text() const
{
    return m_edit->text();
}

void AuthField::setText(const QString& text)
{
    m_edit->setText(text);
}

void AuthField::setCaption(const QString& caption)
{
    m_caption->setText(caption);
}

void AuthField::setHint(const QString& hint)
{
    m_edit->setPlaceholderText(hint);
}

void AuthField::setTrailing(QWidget* widget)
{
    m_row->addWidget(widget);
}

void AuthField::setMessage(const std::optional<QString>& message)
{
    m_message->setText(message.value_or(QString()));
    m_message->setVisible(message.has_value());
}

QString AuthField::message() const
{
    return m_message->isHidden() ? QString() : m_message->text();
}

bool AuthField::isTextShown() const
{
    return m_edit->echoMode() == QLineEdit::Normal;
}

void AuthField::showText(bool shown)
{
    m_edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    // An open eye while the text is hidden, a struck-out one while it is shown.
    m_eye->setIconName(shown ? QStringLiteral("eye-off") : QStringLiteral("eye"));
}

void AuthField::applyTheme()
{
    const Theme& t = theme();
    const ColorScheme& s = t.colorScheme();
    m_caption->setFont(t.font(t.textTheme().labelLarge));
    QPalette captionPalette = m_caption->palette();
    captionPalette.setColor(QPalette::WindowText, s.onSurfaceVariant);
    m_caption->setPalette(captionPalette);
    m_message->setFont(t.font(t.textTheme().bodySmall));
    QPalette messagePalette = m_message->palette();
    messagePalette.setColor(QPalette::WindowText, s.error);
    m_message->setPalette(messagePalette);
    m_edit->setFont(t.font(t.textTheme().bodyLarge));
}

}  // namespace veskar
