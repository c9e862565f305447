#include "widgets/GrowingTextField.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace veskar {

GrowingTextField::GrowingTextField(const QString& text, int maxLines, QWidget* parent)
    : QPlainTextEdit(text, parent), m_maxLines(std::max(1, maxLines))
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // An address has no blanks to break at: it breaks anywhere rather than run out of sight.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { updateGeometry(); });
}

int GrowingTextField::linesAt(int width) const
{
    // Laid out here rather than read from the document: the field lays out only the blocks in
    // sight, and only at the width it has, not at the one a layout asks about.
    const QMargins frame = contentsMargins();
    const QMargins inner = viewportMargins();
    const double margin = document()->documentMargin();
    const double textWidth =
        std::max(1.0, width - frame.left() - frame.right() - inner.left() - inner.right() - 2 * margin);
    QTextOption option = document()->defaultTextOption();
    option.setWrapMode(wordWrapMode());
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid() && lines <= m_maxLines; block = block.next()) {
        QTextLayout layout(block.text(), font());
        layout.setTextOption(option);
        layout.beginLayout();
        int inBlock = 0;
        for (QTextLine line = layout.createLine(); line.isValid() && lines + inBlock <= m_maxLines;
             line = layout.createLine()) {
            line.setLineWidth(textWidth);
            ++inBlock;
        }
        layout.endLayout();
        lines += std::max(1, inBlock);
    }
    return std::max(1, lines);
}

int GrowingTextField::heightFor(int lines) const
{
    // Each line of the field is as high as the font's line spacing rounded up to a whole pixel;
    // and the field counts its last line as in sight only with one pixel left below it and
    // the document's margin. Any less and it offers to scroll a text that is all in sight.
    constexpr int lastLineRoom = 1;
    const QMargins frame = contentsMargins();
    const QMargins inner = viewportMargins();
    const int margin = static_cast<int>(std::ceil(document()->documentMargin()));
    const int line = static_cast<int>(std::ceil(QFontMetricsF(font()).lineSpacing()));
    return lines * line + 2 * margin + lastLineRoom + frame.top() + frame.bottom() + inner.top() + inner.bottom();
}

int GrowingTextField::heightForWidth(int width) const
{
    return heightFor(std::min(linesAt(width), m_maxLines));
}

QSize GrowingTextField::sizeHint() const
{
    return {QPlainTextEdit::sizeHint().width(), heightForWidth(width())};
}

QSize GrowingTextField::minimumSizeHint() const
{
    return {QPlainTextEdit::minimumSizeHint().width(), heightForWidth(width())};
}

void GrowingTextField::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    // Another width wraps the text over other lines, so the field asks for another height.
    if (event->size().width() != event->oldSize().width()) {
        updateGeometry();
    }
}

void GrowingTextField::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (m_oneEntry && enter) {
        event->accept();
        emit submitted();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

}  // namespace veskar
