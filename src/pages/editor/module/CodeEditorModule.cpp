#include "pages/editor/CodeEditorControl.h"
#include "pages/editor/module/CodeEditorEntry.h"

#include <Qsci/qscilexeryaml.h>
#include <Qsci/qsciscintilla.h>

#include <QContextMenuEvent>

namespace veskar {
namespace {

// The fold-marker column's width.
constexpr int kFoldMarginWidth = 20;

class ScintillaEditor final : public QsciScintilla, public CodeEditorControl {
public:
    ScintillaEditor() : m_lexer(new QsciLexerYAML(this))
    {
        setUtf8(true);
        setLexer(m_lexer);
        setMarginType(0, QsciScintilla::NumberMargin);
        setMarginLineNumbers(0, true);
        setFolding(QsciScintilla::BoxedTreeFoldStyle, 2);
        setMarginWidth(2, kFoldMarginWidth);
        setAutoIndent(true);
        setTabWidth(2);
        setIndentationsUseTabs(false);
        connect(this, &QsciScintilla::textChanged, this, [this] {
            fitLineNumbers();
            if (m_changed) {
                m_changed();
            }
        });
        fitLineNumbers();
    }

    // The editor's own overloads stay reachable beside the control's operations.
    using QsciScintilla::selectAll;
    using QsciScintilla::text;

    QWidget* widget() override { return this; }
    QString text() const override { return QsciScintilla::text(); }
    qint64 textSize() const override { return static_cast<qint64>(length()); }
    void setText(const QString& text) override
    {
        QsciScintilla::setText(text);
        SendScintilla(SCI_EMPTYUNDOBUFFER);
        if (m_changed) {
            m_changed();
        }
    }
    bool canUndo() const override { return isUndoAvailable(); }
    bool canRedo() const override { return isRedoAvailable(); }
    void undo() override { QsciScintilla::undo(); }
    void redo() override { QsciScintilla::redo(); }
    int selectedLength() const override { return static_cast<int>(selectedText().size()); }
    void copy() override { QsciScintilla::copy(); }
    void paste() override { QsciScintilla::paste(); }
    void cut() override { QsciScintilla::cut(); }
    void selectAll() override { QsciScintilla::selectAll(true); }
    void appendTyped(const QString& text) override
    {
        const QByteArray bytes = text.toUtf8();
        SendScintilla(SCI_DOCUMENTEND);
        SendScintilla(SCI_REPLACESEL, static_cast<unsigned long>(0), bytes.constData());
    }
    void setColors(const CodeEditorColors& c) override
    {
        m_lexer->setDefaultPaper(c.background);
        m_lexer->setPaper(c.background, -1);
        m_lexer->setDefaultColor(c.text);
        for (int style = 0; style <= QsciLexerYAML::Operator; ++style) {
            m_lexer->setColor(c.text, style);
        }
        m_lexer->setColor(c.comment, QsciLexerYAML::Comment);
        m_lexer->setColor(c.key, QsciLexerYAML::Identifier);
        m_lexer->setColor(c.key, QsciLexerYAML::Keyword);
        m_lexer->setColor(c.value, QsciLexerYAML::Number);
        m_lexer->setColor(c.value, QsciLexerYAML::Reference);
        m_lexer->setColor(c.value, QsciLexerYAML::TextBlockMarker);
        m_lexer->setColor(c.punctuation, QsciLexerYAML::Operator);
        m_lexer->setColor(c.punctuation, QsciLexerYAML::DocumentDelimiter);
        setMarginsBackgroundColor(c.gutterBackground);
        setMarginsForegroundColor(c.gutterText);
        setFoldMarginColors(c.gutterBackground, c.gutterBackground);
        setCaretForegroundColor(c.caret);
        setSelectionBackgroundColor(c.selection);
        setPaper(c.background);
        setColor(c.text);
    }
    void setFontSize(int pointSize) override
    {
        QFont font(QStringLiteral("monospace"));
        font.setStyleHint(QFont::Monospace);
        font.setPointSize(pointSize);
        m_lexer->setFont(font);
        setMarginsFont(font);
        fitLineNumbers(true);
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
        QsciScintilla::contextMenuEvent(event);
    }

private:
    // Measured again only when the count of digits changes, not on every key.
    void fitLineNumbers(bool force = false)
    {
        const qsizetype digits = QString::number(lines()).size();
        if (!force && digits == m_digits) {
            return;
        }
        m_digits = digits;
        setMarginWidth(0, QString(digits + 1, QLatin1Char('9')));
    }

    QsciLexerYAML* m_lexer;
    qsizetype m_digits = 0;
    std::function<void()> m_changed;
    std::function<void(QPoint)> m_menu;
};

}  // namespace
}  // namespace veskar

veskar::CodeEditorControl* veskarCodeEditorCreate()
{
    // Nothing may be thrown across the module's boundary.
    try {
        return new veskar::ScintillaEditor;
    } catch (...) {
        return nullptr;
    }
}
