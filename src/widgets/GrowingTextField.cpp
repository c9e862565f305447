#include "widgets/GrowingTextField.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace veskar {

GrowingTextField::GrowingTextField(const QString& text, int maxLines, QWidget* parent)
    : QPlainTextEdit(text, parent), m_maxLines(std::max(1, maxLines))
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Lines wrapped at a new width or typed change the height the field asks for.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        [this] { updateGeometry(); });
    connect(this, &QPlainTextEdit::textChanged, this, [this] { updateGeometry(); });
}

int GrowingTextField::shownLines() const
{
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    return std::clamp(lines, 1, m_maxLines);
}

int GrowingTextField::heightFor(int lines) const
{
    const QMargins frame = contentsMargins();
    const double margin = document()->documentMargin();
    return static_cast<int>(std::ceil(lines * fontMetrics().lineSpacing() + 2 * margin)) + frame.top() + frame.bottom();
}

QSize GrowingTextField::sizeHint() const
{
    return {QPlainTextEdit::sizeHint().width(), heightFor(shownLines())};
}

QSize GrowingTextField::minimumSizeHint() const
{
    return {QPlainTextEdit::minimumSizeHint().width(), heightFor(shownLines())};
}

}  // namespace veskar
