/*
 * Lays text out with QTextLayout, without a widget, to learn the room it takes. Both forms of
 * computeTextSize end in the same loop over lines, and the cached row heights come from running it
 * on a single letter. A cached height keeps the theme of its first call, while the form taking a
 * style asks for the theme each time.
 */
#include "widgets/Measure.h"

#include "widgets/Theme.h"

#include <QTextLayout>

#include <cmath>
#include <limits>

namespace veskar {

Measure::Measure(double textScaleFactor, std::function<const Theme&()> themeSource)
    : m_textScale(textScaleFactor), m_themeSource(std::move(themeSource))
{ }

QSizeF Measure::computeTextSize(const QString& text, const QFont& font, int maxLines,
    std::optional<double> maxWidth) const
{
    QFont scaled = font;
    // A font set in points reports a pixel size of -1, so the unit in use is the one scaled: 14
    // pixels at a scale of 1.5 become 21.
    if (scaled.pixelSize() > 0)
        scaled.setPixelSize(qRound(scaled.pixelSize() * m_textScale));
    else
        scaled.setPointSizeF(scaled.pointSizeF() * m_textScale);
    QString laidOut = text;
    // QTextLayout breaks at a line separator, not at a newline character.
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, scaled);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(maxWidth ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
    layout.setTextOption(option);
    const double width = maxWidth.value_or(std::numeric_limits<double>::max() / 4);
    double height = 0;
    double widest = 0;
    int lines = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        // With maxLines 2, the third line is created but left out of both height and width.
        if (maxLines > 0 && lines >= maxLines)
            break;
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
        ++lines;
    }
    layout.endLayout();
    // Rounded up, so a text 40.2 wide reports 41 and is not cut.
    return {std::ceil(widest), std::ceil(height)};
}

QSizeF Measure::computeTextSize(const QString& text, const TextStyle& style, int maxLines,
    std::optional<double> maxWidth) const
{
    return computeTextSize(text, m_themeSource().font(style), maxLines, maxWidth);
}

double Measure::heightOf(const TextStyle& style) const
{
    return computeTextSize(QStringLiteral("X"), style).height();
}

double Measure::bodyMediumHeight()
{
    if (!m_bodyMedium)
        m_bodyMedium = heightOf(m_themeSource().textTheme().bodyMedium);
    return *m_bodyMedium;
}

double Measure::bodySmallHeight()
{
    if (!m_bodySmall)
        m_bodySmall = heightOf(m_themeSource().textTheme().bodySmall);
    return *m_bodySmall;
}

double Measure::labelSmallHeight()
{
    if (!m_labelSmall)
        m_labelSmall = heightOf(m_themeSource().textTheme().labelSmall);
    return *m_labelSmall;
}

}  // namespace veskar
