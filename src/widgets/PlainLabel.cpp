#include "widgets/PlainLabel.h"

#include "widgets/IsolatedText.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>

namespace veskar {

PlainLabel::PlainLabel(QWidget* parent) : PlainLabel(QString(), parent)
{ }

PlainLabel::PlainLabel(const QString& text, QWidget* parent) : QLabel(parent), m_alignment(QLabel::alignment())
{
    // Set before the text: with the guessing format, setting the text alone already lays
    // out what it names.
    setTextFormat(Qt::PlainText);
    setText(text);
    applyAlignment();
}

void PlainLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    applyAlignment();
}

void PlainLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        applyAlignment();
    }
}

void PlainLabel::paintEvent(QPaintEvent* event)
{
    const Qt::LayoutDirection reading = IsolatedText::directionOf(text());
    // A selectable label lays its text out in a document of its own, which reads in the
    // layout's direction unless told otherwise.
    if (auto* document = findChild<QTextDocument*>()) {
        QTextOption option = document->defaultTextOption();
        if (option.textDirection() != reading) {
            option.setTextDirection(reading);
            document->setDefaultTextOption(option);
        }
        QLabel::paintEvent(event);
        return;
    }
    // Otherwise the stock label paints its text in the layout's direction; a text reading the
    // other way is painted here, the same way but in its own direction.
    if (reading == layoutDirection() || text().isEmpty() || !pixmap().isNull() || buddy()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const int inner = margin();
    QRect area = contentsRect().adjusted(inner, inner, -inner, -inner);
    const Qt::Alignment aligned = QLabel::alignment();
    const int indented =
        indent() < 0 ? (frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0) : indent();
    if (aligned & Qt::AlignLeft) {
        area.setLeft(area.left() + indented);
    } else if (aligned & Qt::AlignRight) {
        area.setRight(area.right() - indented);
    }
    int flags = int(aligned) | (reading == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
    if (wordWrap()) {
        flags |= Qt::TextWordWrap;
    }
    style()->drawItemText(&painter, area, flags, palette(), isEnabled(), text(), foregroundRole());
}

void PlainLabel::applyAlignment()
{
    // A stock label takes its leading side from its text's first letter. The side is turned
    // into an absolute one here, from the layout's direction.
    Qt::Alignment effective = m_alignment;
    const Qt::Alignment horizontal = m_alignment & Qt::AlignHorizontal_Mask;
    if (!(m_alignment & Qt::AlignAbsolute) && (horizontal == Qt::AlignLeft || horizontal == Qt::AlignRight)) {
        effective = QStyle::visualAlignment(layoutDirection(), m_alignment) | Qt::AlignAbsolute;
    }
    QLabel::setAlignment(effective);
}

QString plainToolTip(const QString& text)
{
    // An empty tooltip must stay empty: anything else would show a blank tip.
    return text.isEmpty() ? text : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

PlainLabel* PlainLabel::named(const QString& objectName)
{
    auto* label = new PlainLabel;
    label->setObjectName(objectName);
    return label;
}

}  // namespace veskar
