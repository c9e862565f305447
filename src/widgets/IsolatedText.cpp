#include "widgets/IsolatedText.h"

#include "widgets/PlainLabel.h"

#include <QPainter>
#include <QRectF>
#include <QStyle>

namespace veskar {

Qt::LayoutDirection IsolatedText::directionOf(const QString& text)
{
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

namespace {

// First strong isolate and pop directional isolate: the value reads in its first strong
// letter's direction (left to right when it has none) and its neighbours do not move into it.
constexpr QChar kFirstStrongIsolate(0x2068);
constexpr QChar kPopIsolate(0x2069);

Qt::Alignment absolute(Qt::Alignment alignment, Qt::LayoutDirection side)
{
    return QStyle::visualAlignment(side, alignment) | Qt::AlignAbsolute;
}

}  // namespace

QString IsolatedText::isolated(const QString& value)
{
    return kFirstStrongIsolate + value + kPopIsolate;
}

QString IsolatedText::withoutIsolates(QString text)
{
    text.remove(kFirstStrongIsolate);
    text.remove(kPopIsolate);
    return text;
}

QString IsolatedText::captioned(const QString& caption, const QString& value)
{
    if (directionOf(caption) == Qt::RightToLeft) {
        return caption + QStringLiteral(": ") + isolated(value);
    }
    return caption + QStringLiteral("：") + value;
}

int IsolatedText::drawFlags(Qt::LayoutDirection reading, Qt::Alignment alignment, Qt::LayoutDirection side)
{
    const int direction = reading == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
    return int(absolute(alignment, side)) | direction;
}

QTextOption IsolatedText::option(const QString& text, Qt::Alignment alignment, Qt::LayoutDirection side)
{
    QTextOption option(absolute(alignment, side));
    option.setTextDirection(directionOf(text));
    return option;
}

void IsolatedText::draw(QPainter& painter, const QRectF& box, Qt::Alignment alignment, const QString& text,
    int extraFlags)
{
    drawLine(painter, box, alignment, text, directionOf(text), extraFlags);
}

void IsolatedText::drawLine(QPainter& painter, const QRectF& box, Qt::Alignment alignment, const QString& line,
    Qt::LayoutDirection reading, int extraFlags)
{
    painter.drawText(box, drawFlags(reading, alignment, painter.layoutDirection()) | extraFlags, line);
}

void IsolatedText::followText(PlainLabel& label)
{
    // The label's own direction decides both how its paragraph reads (a wrapped or selectable
    // label hands it to its document) and which side its leading alignment is.
    label.setLayoutDirection(directionOf(label.text()));
}

}  // namespace veskar
