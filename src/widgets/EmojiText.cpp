#include "widgets/EmojiText.h"

#include "widgets/ColorExtension.h"

#include <QFontMetrics>

namespace veskar {

EmojiText::EmojiText(const QString& text, const TextStyle& style, const Theme& theme, int maxLines,
                     QWidget* parent)
    : QLabel(parent), m_text(text), m_maxLines(maxLines)
{
    setFont(theme.font(style));
    if (style.color)
        ColorExtension::setTextColor(this, *style.color);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextFormat(Qt::RichText);
    setWordWrap(maxLines != 1);
    if (maxLines > 0)
        setMaximumHeight(QFontMetrics(font()).lineSpacing() * maxLines + 2);
    refresh();
}

QString EmojiText::richText(const QString& text)
{
    QString html;
    for (const auto& run : EmojiRuns::split(text)) {
        const QString escaped = run.text.toHtmlEscaped();
        if (run.emoji)
            html += QStringLiteral("<span style=\"font-family:'") + Theme::emojiFamily() + QStringLiteral("'\">")
                + escaped + QStringLiteral("</span>");
        else
            html += escaped;
    }
    return html;
}

void EmojiText::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // Only a single line is cut to the width; wrapped text reads the same at any size.
    if (m_maxLines == 1)
        refresh();
}

void EmojiText::refresh()
{
    QString shown = m_text;
    if (m_maxLines == 1 && width() > 0)
        shown = QFontMetrics(font()).elidedText(m_text, Qt::ElideRight, contentsRect().width());
    setText(richText(shown));
}

}  // namespace veskar
