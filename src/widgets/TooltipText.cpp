/*
 * Draws a text within the width it is given and decides what happens when it doesn't fit: wrap,
 * switch to the narrow style, cut, or offer the whole text as a tooltip. Setters, theme changes
 * and resizes lead to refresh(), which compares the cached natural width with the space and sets
 * the narrow flag, the font and the tooltip string. Size hints, event() and painting then work
 * from that state, so the cache must be dropped before refresh() whenever the text or its font
 * changes.
 */
#include "widgets/TooltipText.h"

#include "widgets/ColorExtension.h"
#include "widgets/ElidedText.h"
#include "widgets/IsolatedText.h"
#include "widgets/PlainLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace veskar {

TooltipText::TooltipText(const QString& text, TextStyleOf style, QWidget* parent)
    : Themed<QWidget>(parent), m_text(text), m_style(std::move(style))
{
    // It may be narrower than its text: it cuts the text then.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    applyTheme();
}

TextStyle TooltipText::textStyle() const
{
    return m_style ? m_style(theme()) : theme().textTheme().bodyMedium;
}

QFont TooltipText::fullFont() const
{
    return theme().font(textStyle());
}

void TooltipText::applyTheme()
{
    // Cleared along with the return to the full font: were it still true, refresh() would see no
    // change for a text that is too wide and leave the full font on.
    m_narrow = false;
    setFont(fullFont());
    m_naturalWidth.reset();
    refresh();
}

void TooltipText::setNarrowStyle(TextStyleOf style, int lines)
{
    m_narrowStyle = std::move(style);
    m_narrowLines = std::max(1, lines);
    applyTheme();
    update();
}

void TooltipText::setFullText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_naturalWidth.reset();
    refresh();
    updateGeometry();
    update();
}

void TooltipText::setTextStyle(TextStyleOf style)
{
    m_style = std::move(style);
    applyTheme();
    updateGeometry();
    update();
}

void TooltipText::setMaxLines(int lines)
{
    m_maxLines = std::max(0, lines);
    QSizePolicy policy = sizePolicy();
    // Has to follow the new m_maxLines, which hasHeightForWidth() reads.
    policy.setHeightForWidth(hasHeightForWidth());
    setSizePolicy(policy);
    refresh();
    updateGeometry();
    update();
}

void TooltipText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

int TooltipText::naturalWidth() const
{
    // Measured in the text's own style: the narrow style is a way to show it, not a size to
    // ask for.
    if (!m_naturalWidth)
        m_naturalWidth = static_cast<int>(ElidedText::naturalWidth(m_text, m_narrowStyle ? fullFont() : font()));
    return *m_naturalWidth;
}

int TooltipText::linesFor(int width) const
{
    const int needed = static_cast<int>(ElidedText::fit(m_text, font(), width, shownMaxLines()).lines().size());
    // An empty text still counts as one line, so the widget keeps its height.
    return std::max(1, needed);
}

QStringList TooltipText::shownLines() const
{
    return ElidedText::fit(m_text, font(), contentsRect().width(), shownMaxLines()).lines();
}

QSize TooltipText::sizeHint() const
{
    const QMargins m = contentsMargins();
    const int lines = m_maxLines == 1 ? 1 : linesFor(naturalWidth());
    return {naturalWidth() + m.left() + m.right(),
        static_cast<int>(ElidedText::height(lines, font())) + m.top() + m.bottom()};
}

QSize TooltipText::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    // Zero width lets a layout squeeze the text; one line of height stays.
    return {0, static_cast<int>(ElidedText::height(1, font())) + m.top() + m.bottom()};
}

int TooltipText::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const int lines = linesFor(width - m.left() - m.right());
    return static_cast<int>(ElidedText::height(lines, font())) + m.top() + m.bottom();
}

void TooltipText::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refresh();
}

void TooltipText::refresh()
{
    const int width = contentsRect().width();
    // Strictly wider: with a natural width of 300, a space of 200 is too narrow and 300 is enough.
    // As the full font is measured even while narrow, switching fonts can't flip this answer back.
    const bool tooWide = needsTooltip(naturalWidth(), width);
    if (m_narrowStyle && tooWide != m_narrow) {
        m_narrow = tooWide;
        setFont(m_narrow ? theme().font(m_narrowStyle(theme())) : fullFont());
        update();
    }
    // Narrow, the text wraps: a tooltip only when it is cut even so.
    const bool cut = m_narrow ? ElidedText::fit(m_text, font(), width, m_narrowLines).isElided() : tooWide;
    setToolTip(cut ? m_text : QString());
}

bool TooltipText::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // Above the text by preference; the tooltip moves below when there is no room.
        if (showsTooltip()) {
            const QFontMetrics tipMetrics(QToolTip::font());
            // With a font height of 16 and xs at 4, the tip counts as 24 high and is asked for 28
            // above the widget; a negative screen y moves it to the bottom edge.
            const int tipHeight = tipMetrics.height() + 2 * theme().tokens().spacing.xs;
            const QPoint above = mapToGlobal(QPoint(0, -tipHeight - theme().tokens().spacing.xs));
            QToolTip::showText(above.y() >= 0 ? above : mapToGlobal(QPoint(0, height())), plainToolTip(m_text), this);
        } else {
            QToolTip::hideText();
        }
        // Handled even without a tip, so Qt doesn't pass the event on to the parent and show its
        // tooltip here.
        return true;
    }
    return Themed<QWidget>::event(event);
}

void TooltipText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The colour comes from the main style also while narrow; the narrow style gives just the
    // font.
    const TextStyle style = textStyle();
    const QColor color = style.color.value_or(theme().colorScheme().onSurface);
    p.setPen(isEnabled() ? color : ColorExtension::withOpacity(color, theme().tokens().states.disabledContent));
    p.setFont(font());
    const QRect area = contentsRect();
    const QStringList lines = shownLines();
    const double lineHeight = ElidedText::height(1, font());
    // Two lines of 15 in an area 40 high make 30: centred they start 5 down, at the bottom 10,
    // otherwise at the top.
    const double total = lines.size() * lineHeight;
    double y = area.top();
    if (m_alignment & Qt::AlignVCenter)
        y += (area.height() - total) / 2;
    else if (m_alignment & Qt::AlignBottom)
        y += area.height() - total;
    const Qt::Alignment horizontal = m_alignment & Qt::AlignHorizontal_Mask;
    // Taken once from the whole text, so its wrapped lines share one direction.
    const Qt::LayoutDirection reading = IsolatedText::directionOf(m_text);
    for (const QString& line : lines) {
        IsolatedText::drawLine(p, QRectF(area.left(), y, area.width(), lineHeight), horizontal | Qt::AlignVCenter, line,
            reading, Qt::TextSingleLine | Qt::TextDontClip);
        y += lineHeight;
    }
}

}  // namespace veskar
