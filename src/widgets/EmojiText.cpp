/*
 * Shows wrapped text with its emoji in a font of their own. ElidedText does the wrapping and
 * cutting, and the size hints and painting all go through it with the widget's font, which
 * applyTheme() sets. Lines are fitted anew on each request, so no cached layout can go stale.
 * Painting splits each line into runs, gives the emoji runs their font and draws the line in its
 * own layout.
 */
#include "widgets/EmojiText.h"

#include "widgets/ColorExtension.h"
#include "widgets/ElidedText.h"
#include "widgets/IsolatedText.h"

#include <QPainter>
#include <QTextLayout>

namespace veskar {

EmojiText::EmojiText(const QString& text, TextStyleOf style, int maxLines, QWidget* parent)
    : Themed<QWidget>(parent), m_text(text), m_style(std::move(style)), m_maxLines(std::max(0, maxLines))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Runs last because it reads m_style and sets the font every measurement depends on.
    applyTheme();
}

void EmojiText::applyTheme()
{
    setFont(theme().font(m_style ? m_style(theme()) : theme().textTheme().bodyMedium));
}

void EmojiText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The hints depend on the text, so the parent layout must ask again; a repaint alone would
    // keep the old height.
    updateGeometry();
    update();
}

void EmojiText::setMaxLines(int lines)
{
    m_maxLines = std::max(0, lines);
    updateGeometry();
    update();
}

QStringList EmojiText::shownLines() const
{
    return ElidedText::fit(m_text, font(), contentsRect().width(), m_maxLines).lines();
}

QSize EmojiText::sizeHint() const
{
    const int width = static_cast<int>(ElidedText::naturalWidth(m_text, font()));
    return {width, heightForWidth(width)};
}

QSize EmojiText::minimumSizeHint() const
{
    return {0, static_cast<int>(ElidedText::height(1, font()))};
}

int EmojiText::heightForWidth(int width) const
{
    const auto lines = ElidedText::fit(m_text, font(), width, m_maxLines).lines().size();
    // An empty text yields no lines but still takes one line's height.
    return static_cast<int>(ElidedText::height(std::max<int>(1, static_cast<int>(lines)), font()));
}

void EmojiText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const TextStyle style = m_style ? m_style(theme()) : theme().textTheme().bodyMedium;
    const QColor color = style.color.value_or(theme().colorScheme().onSurface);
    p.setPen(isEnabled() ? color : ColorExtension::withOpacity(color, theme().tokens().states.disabledContent));
    const double lineHeight = ElidedText::height(1, font());
    QTextCharFormat emoji;
    emoji.setFontFamilies({Theme::emojiFamily()});
    double y = contentsRect().top();
    // Every line reads in the direction of the whole text's first strong letter.
    QTextOption reading;
    reading.setTextDirection(IsolatedText::directionOf(m_text));
    for (const QString& line : shownLines()) {
        QTextLayout layout(line, font());
        layout.setTextOption(reading);
        QList<QTextLayout::FormatRange> formats;
        // Counts UTF-16 units, as format ranges do: in "Hi 😀!" the emoji run starts at 3 and is 2
        // long.
        int start = 0;
        for (const EmojiRun& run : EmojiRuns::split(line)) {
            if (run.emoji)
                formats.append({start, static_cast<int>(run.text.size()), emoji});
            start += static_cast<int>(run.text.size());
        }
        // Fonts affect the line's measurements, so the formats must be in place before the layout
        // begins.
        layout.setFormats(formats);
        layout.beginLayout();
        QTextLine textLine = layout.createLine();
        // The line is already wrapped; ample width keeps wider emoji glyphs from breaking it
        // again, which would lose the remainder, as only one line is created.
        textLine.setLineWidth(1e6);
        layout.endLayout();
        // A line starts at the edge the page reads from, whatever script the line itself is in.
        const QRect box = contentsRect();
        // Left plus width is the true edge, since QRect::right() lies one less. In a box 200 wide,
        // a line of 120 starts 80 from the left.
        const double x = isRightToLeft() ? box.left() + box.width() - textLine.naturalTextWidth() : box.left();
        // Centres the line in its slot; one of height 24 in a slot of 20 starts 2 higher, keeping
        // the line pitch even.
        layout.draw(&p, QPointF(x, y + (lineHeight - textLine.height()) / 2));
        y += lineHeight;
    }
}

}  // namespace veskar
