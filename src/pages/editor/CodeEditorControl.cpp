/*
 * Supplies the page with a code editor, taken from a separately loaded module when possible.
 * makeCodeEditor() looks up the module's factory and calls it; an exception or a null result is
 * logged and leads to the plain editor defined here. That editor answers the same interface from
 * Qt's text widget, keeping the undo and redo flags from its signals and passing changes to one
 * handler.
 */
#include "pages/editor/CodeEditorControl.h"

#include "base/ProgramModule.h"
#include "pages/editor/module/CodeEditorEntry.h"

#include <QContextMenuEvent>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QTextCursor>

Q_LOGGING_CATEGORY(lcCodeEditor, "veskar.pages.editor")

namespace veskar {
namespace {

// Stands in for the module's editor when it cannot be loaded: the text can still be edited.
class PlainCodeEditor final : public QPlainTextEdit, public CodeEditorControl {
public:
    PlainCodeEditor()
    {
        setLineWrapMode(QPlainTextEdit::NoWrap);
        connect(this, &QPlainTextEdit::undoAvailable, this, [this](bool on) { m_canUndo = on; });
        connect(this, &QPlainTextEdit::redoAvailable, this, [this](bool on) { m_canRedo = on; });
        // Both signals have the same signature, so one loop can connect them. They may fire before
        // a handler is set, hence the check for an empty function.
        for (const auto signal : {&QPlainTextEdit::textChanged, &QPlainTextEdit::selectionChanged}) {
            connect(this, signal, this, [this] {
                if (m_changed) {
                    m_changed();
                }
            });
        }
    }

    QWidget* widget() override { return this; }
    QString text() const override { return toPlainText(); }
    qint64 textSize() const override { return toPlainText().toUtf8().size(); }
    void setText(const QString& text) override
    {
        setPlainText(text);
        document()->clearUndoRedoStacks();
        document()->setModified(false);
        m_canUndo = m_canRedo = false;
        // setPlainText() already reported a change, but before the history and the flags were
        // reset. This second call lets the handler read the final state.
        if (m_changed) {
            m_changed();
        }
    }
    bool isModified() const override { return document()->isModified(); }
    bool hasText(const QByteArray& utf8) const override { return toPlainText() == QString::fromUtf8(utf8); }
    bool canUndo() const override { return m_canUndo; }
    bool canRedo() const override { return m_canRedo; }
    void undo() override { QPlainTextEdit::undo(); }
    void redo() override { QPlainTextEdit::redo(); }
    int selectedLength() const override { return static_cast<int>(textCursor().selectedText().size()); }
    void copy() override { QPlainTextEdit::copy(); }
    void paste() override { QPlainTextEdit::paste(); }
    void cut() override { QPlainTextEdit::cut(); }
    void selectAll() override { QPlainTextEdit::selectAll(); }
    void appendTyped(const QString& text) override
    {
        QTextCursor cursor = textCursor();
        // Moving without keeping the anchor drops any selection, so the text is added and does not
        // replace it. The edit is made on a copy of the cursor; setTextCursor() then brings the
        // visible caret to the end.
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
        setTextCursor(cursor);
    }
    void setColors(const CodeEditorColors& c) override
    {
        // Only three of the colours apply here; this editor has no gutter or highlighting to use
        // the rest.
        QPalette p = palette();
        p.setColor(QPalette::Base, c.background);
        p.setColor(QPalette::Text, c.text);
        p.setColor(QPalette::Highlight, c.selection);
        setPalette(p);
    }
    void setFontSize(int pointSize) override
    {
        QFont f(QStringLiteral("monospace"));
        f.setStyleHint(QFont::Monospace);
        f.setPointSize(pointSize);
        setFont(f);
    }
    void setChangeHandler(std::function<void()> handler) override { m_changed = std::move(handler); }
    void setMenuHandler(std::function<void(QPoint)> handler) override { m_menu = std::move(handler); }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        if (m_menu) {
            m_menu(event->globalPos());
            event->accept();
            return;
        }
        QPlainTextEdit::contextMenuEvent(event);
    }

private:
    bool m_canUndo = false;
    bool m_canRedo = false;
    std::function<void()> m_changed;
    std::function<void(QPoint)> m_menu;
};

ProgramModule& editorModule()
{
    // Created at the first call and kept until the program ends, so later editors share one module
    // object.
    static ProgramModule module(QString::fromLatin1(editormodule::kFileBaseName));
    return module;
}

}  // namespace

CodeEditorControl* makeCodeEditor()
{
    try {
        using Create = CodeEditorControl* (*)();
        const auto create = editorModule().function<Create>(editormodule::kCreate);
        if (CodeEditorControl* control = create()) {
            return control;
        }
        qCWarning(lcCodeEditor) << "the code editor module made no editor; editing without highlighting";
    } catch (const std::exception& e) {
        qCWarning(lcCodeEditor) << "the code editor module is missing; editing without highlighting:" << e.what();
    }
    // Reached after either warning, so the caller gets an editor in both cases. It has no parent
    // yet.
    return new PlainCodeEditor;
}

}  // namespace veskar
