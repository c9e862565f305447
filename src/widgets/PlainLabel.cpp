#include "widgets/PlainLabel.h"

#include <QTextDocument>

namespace veskar {

PlainLabel::PlainLabel(QWidget* parent) : PlainLabel(QString(), parent)
{ }

PlainLabel::PlainLabel(const QString& text, QWidget* parent) : QLabel(parent)
{
    // Set before the text: with the guessing format, setting the text alone already lays
    // out what it names.
    setTextFormat(Qt::PlainText);
    setText(text);
}

QString plainToolTip(const QString& text)
{
    // An empty tooltip must stay empty: anything else would show a blank tip.
    return text.isEmpty() ? text : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

}  // namespace veskar
