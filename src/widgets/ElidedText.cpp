/*
 * Breaks a text into lines with QTextLayout and shortens the last permitted one. fit() lays out
 * the whole text first, since only the full line count tells whether anything must be cut, and
 * then rebuilds the last line from the raw text. naturalWidth() and height() give the matching
 * measurements for size hints. Positions refer to the text after its line breaks were converted,
 * not to the source.
 */
#include "widgets/ElidedText.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace veskar {
namespace {

const QChar kEllipsis(0x2026);

QString withLineSeparators(QString text)
{
    // The pair goes first; replacing the single newline before it would leave a stray carriage
    // return on each line.
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// The text of a laid-out line without the break that ended it or the blanks a wrap left.
QString lineText(const QString& text, const QTextLine& line)
{
    QString s = text.mid(line.textStart(), line.textLength());
    // Blanks before a hard break were typed by the writer and stay; only those at a wrap or at the
    // text's end go.
    if (s.endsWith(QChar::LineSeparator))
        s.chop(1);
    else
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
    return s;
}

}  // namespace

ElidedText ElidedText::fit(const QString& source, const QFont& font, double width, int maxLines)
{
    ElidedText r;
    const QString text = withLineSeparators(source);
    if (text.isEmpty())
        return r;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<std::pair<int, int>> spans;  // start and length of each line
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text the line takes, so start and length are read after it is
        // set.
        line.setLineWidth(std::max(0.0, width));
        spans.append({line.textStart(), line.textLength()});
        r.m_lines.append(lineText(text, line));
    }
    layout.endLayout();
    if (maxLines <= 0 || r.m_lines.size() <= maxLines)
        return r;
    // The last line that fits takes the rest of the text up to its next hard break, cut.
    r.m_elided = true;
    r.m_lines.resize(maxLines);
    const QFontMetricsF metrics(font);
    const QString rest = text.mid(spans[maxLines - 1].first);
    const qsizetype hardBreak = rest.indexOf(QChar::LineSeparator);
    QString last;
    if (hardBreak < 0) {
        last = metrics.elidedText(rest, Qt::ElideRight, width);
    } else {
        const QString segment = rest.left(hardBreak);
        // Text follows the break even if this segment fits, so room for the ellipsis is set aside
        // and it is added by hand: "one", "two", "three" on separate lines with maxLines 2 end in
        // "two…".
        last = metrics.elidedText(segment, Qt::ElideRight, width - metrics.horizontalAdvance(kEllipsis));
        if (!last.endsWith(kEllipsis))
            last += kEllipsis;
    }
    r.m_lines.last() = last;
    return r;
}

double ElidedText::naturalWidth(const QString& source, const QFont& font)
{
    const QString text = withLineSeparators(source);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::numeric_limits<double>::max() / 4);
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    // Rounded up because a width cut to a whole number below the text's own would make it wrap.
    return std::ceil(widest);
}

double ElidedText::height(int lines, const QFont& font)
{
    // The sum is rounded, not each line: a spacing of 14.4 gives 15 for one line and 44 for three.
    return std::ceil(lines * QFontMetricsF(font).lineSpacing());
}

}  // namespace veskar
