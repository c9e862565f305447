#pragma once

#include <QColor>
#include <QPoint>
#include <QString>

#include <functional>

class QWidget;

namespace veskar {

/// The colours of the code editor, taken from the theme.
struct CodeEditorColors {
    QColor background;
    QColor text;
    QColor gutterBackground;
    QColor gutterText;
    QColor selection;
    QColor caret;
    QColor key;
    QColor value;
    QColor comment;
    QColor punctuation;
};

/// A code editor control for YAML: highlighting, line numbers, folding, undo and redo. The
/// control is a widget; the page places `widget()` and keeps the pointer for as long as the
/// widget lives (deleting the widget ends the control).
class CodeEditorControl {
public:
    virtual ~CodeEditorControl() = default;

    virtual QWidget* widget() = 0;
    virtual QString text() const = 0;
    /// The text's size in UTF-8 bytes, without copying it.
    virtual qint64 textSize() const = 0;
    /// Replaces the text and forgets the undo history; the new text is the unmodified one.
    virtual void setText(const QString& text) = 0;
    /// Whether the text was edited since setText() and not undone back to it.
    virtual bool isModified() const = 0;
    /// Whether the text is these UTF-8 bytes, compared where the text lies (no copy of it).
    virtual bool hasText(const QByteArray& utf8) const = 0;
    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    /// The selected text's length in characters.
    virtual int selectedLength() const = 0;
    virtual void copy() = 0;
    virtual void paste() = 0;
    virtual void cut() = 0;
    virtual void selectAll() = 0;
    /// Appends typed text at the end, as a key press would (one undo step).
    virtual void appendTyped(const QString& text) = 0;
    virtual void setColors(const CodeEditorColors& colors) = 0;
    virtual void setFontSize(int pointSize) = 0;
    /// Called after every change of the text and after the input and operations that change the
    /// selection (and after other input, when nothing changed).
    virtual void setChangeHandler(std::function<void()> handler) = 0;
    /// Called instead of the control's own context menu, with the position in global coordinates.
    virtual void setMenuHandler(std::function<void(QPoint)> handler) = 0;
};

/// The code editor of the module beside the program (VeskarCodeEditor), loaded on first use;
/// when it cannot be loaded, a plain text editor with the same operations and no highlighting,
/// and the reason is logged.
CodeEditorControl* makeCodeEditor();

}  // namespace veskar
