#include "widgets/TooltipText.h"

#include "widgets/ColorExtension.h"

#include <QEvent>
#include <QFontMetrics>

#include <cmath>

namespace veskar {

TooltipText::TooltipText(const QString& text, const TextStyle& style, const Theme& theme, QWidget* parent)
    : QLabel(parent), m_theme(theme), m_measure(1.0, [this]() -> const Theme& { return m_theme; }), m_text(text)
{
    setFont(theme.font(style));
    if (style.color)
        ColorExtension::setTextColor(this, *style.color);
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    refresh();
}

void TooltipText::setFullText(const QString& text)
{
    m_text = text;
    m_naturalWidth.reset();
    refresh();
    updateGeometry();
}

int TooltipText::naturalWidth() const
{
    if (!m_naturalWidth)
        m_naturalWidth = static_cast<int>(std::ceil(m_measure.computeTextSize(m_text, font()).width()));
    return *m_naturalWidth;
}

QSize TooltipText::sizeHint() const
{
    return {naturalWidth() + contentsMargins().left() + contentsMargins().right(), QLabel::sizeHint().height()};
}

QSize TooltipText::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void TooltipText::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    refresh();
}

void TooltipText::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        m_naturalWidth.reset();
}

void TooltipText::refresh()
{
    const int available = contentsRect().width();
    if (needsTooltip(naturalWidth(), available)) {
        setToolTip(m_text);
        setText(QFontMetrics(font()).elidedText(m_text, Qt::ElideRight, available));
    } else {
        setToolTip(QString());
        setText(m_text);
    }
}

}  // namespace veskar
