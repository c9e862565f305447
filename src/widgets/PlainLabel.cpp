#include "widgets/PlainLabel.h"

#include <QEvent>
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
