#include "pages/editor/CodeEditorControl.h"
#include "pages/editor/module/CodeEditorEntry.h"

#include <Qsci/qscilexeryaml.h>
#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>

#include <cstring>

namespace veskar {
namespace {

// The fold-marker column's width.
constexpr int kFoldMarginWidth = 20;
// The room to type into kept after a text is set: a share of its size, and at least this many
// bytes.
constexpr qsizetype kTypingRoomShare = 6;
constexpr qsizetype kTypingRoomMin = 4096;
// The only modifications the control reports: fold changes, which its folding follows. (A
// notification goes out when any of its flags is in the mask, and insertions and deletions
// carry the flags of who made them, so those must stay out too.)
constexpr int kModEvents = QsciScintillaBase::SC_MOD_CHANGEFOLD;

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
        // No notification for each insertion and deletion: the library answers one by counting
        // the characters from the start of the document to the edit, so every key typed at the
        // end of a large profile walked the whole text. Changes are reported after the input
        // and the operations that make them instead.
        SendScintilla(SCI_SETMODEVENTMASK, static_cast<unsigned long>(kModEvents));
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
        const QByteArray bytes = text.toUtf8();
        // Room to type into: a text held without it is copied whole into a larger buffer (the
        // text's and its styles') a few keys into the first edit.
        SendScintilla(SCI_ALLOCATE,
            static_cast<unsigned long>(bytes.size() + bytes.size() / kTypingRoomShare + kTypingRoomMin));
        SendScintilla(SCI_SETTEXT, static_cast<unsigned long>(0), bytes.constData());
        SendScintilla(SCI_EMPTYUNDOBUFFER);
        SendScintilla(SCI_SETSAVEPOINT);
        changed();
    }
    bool isModified() const override { return SendScintilla(SCI_GETMODIFY) != 0; }
    bool hasText(const QByteArray& utf8) const override
    {
        const qint64 size = textSize();
        if (size != utf8.size()) {
            return false;
        }
        // The document's own bytes, made contiguous by the control: nothing is copied.
        const auto* bytes = reinterpret_cast<const char*>(SendScintilla(SCI_GETCHARACTERPOINTER));
        return size == 0 || (bytes && std::memcmp(bytes, utf8.constData(), static_cast<size_t>(size)) == 0);
    }
    bool canUndo() const override { return isUndoAvailable(); }
    bool canRedo() const override { return isRedoAvailable(); }
    void undo() override
    {
        QsciScintilla::undo();
        changed();
    }
    void redo() override
    {
        QsciScintilla::redo();
        changed();
    }
    int selectedLength() const override { return static_cast<int>(selectedText().size()); }
    void copy() override { QsciScintilla::copy(); }
    void paste() override
    {
        QsciScintilla::paste();
        changed();
    }
    void cut() override
    {
        QsciScintilla::cut();
        changed();
    }
    void selectAll() override
    {
        QsciScintilla::selectAll(true);
        changed();
    }
    void appendTyped(const QString& text) override
    {
        const QByteArray bytes = text.toUtf8();
        SendScintilla(SCI_DOCUMENTEND);
        SendScintilla(SCI_REPLACESEL, static_cast<unsigned long>(0), bytes.constData());
        changed();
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
    // The input that can edit the text: keys (with the control's own shortcuts), input
    // methods, drops and the middle button's paste.
    void keyPressEvent(QKeyEvent* event) override
    {
        QsciScintilla::keyPressEvent(event);
        changed();
    }
    void inputMethodEvent(QInputMethodEvent* event) override
    {
        QsciScintilla::inputMethodEvent(event);
        changed();
    }
    void dropEvent(QDropEvent* event) override
    {
        QsciScintilla::dropEvent(event);
        changed();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        QsciScintilla::mousePressEvent(event);
        changed();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QsciScintilla::mouseReleaseEvent(event);
        changed();
    }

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
    void changed()
    {
        fitLineNumbers();
        if (m_changed) {
            m_changed();
        }
    }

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

// The editor as assistive tools see it while none is running: an editable text with its name,
// without the library's text interface. That interface answers every caret move and every
// repaint by counting the characters from the start of the document to the caret, a walk over
// the whole text for each key typed at the end of a large profile, and once made (a focus
// change makes it, tool or not) it stays with the editor.
class PlainEditorAccessible final : public QAccessibleWidget {
public:
    explicit PlainEditorAccessible(QWidget* editor) : QAccessibleWidget(editor, QAccessible::EditableText) { }
};

QAccessibleInterface* plainEditorAccessible(const QString&, QObject* object)
{
    // With a tool running the library's own interface serves it.
    if (QAccessible::isActive()) {
        return nullptr;
    }
    auto* editor = dynamic_cast<ScintillaEditor*>(object);
    return editor ? new PlainEditorAccessible(editor) : nullptr;
}

/// When a tool starts, the plain interfaces go, so the next question makes the full ones.
class ToolWatch final : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (!active) {
            return;
        }
        for (QWidget* widget : QApplication::allWidgets()) {
            if (!dynamic_cast<ScintillaEditor*>(widget)) {
                continue;
            }
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
            if (dynamic_cast<PlainEditorAccessible*>(iface)) {
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
            }
        }
    }
};

void installPlainAccessible()
{
    // After the library's own factory, which its first editor installs: the later one is asked
    // first.
    static const bool installed = [] {
        QAccessible::installFactory(plainEditorAccessible);
        static ToolWatch watch;
        QAccessible::installActivationObserver(&watch);
        return true;
    }();
    (void)installed;
}

}  // namespace
}  // namespace veskar

veskar::CodeEditorControl* veskarCodeEditorCreate()
{
    // Nothing may be thrown across the module's boundary.
    try {
        auto* editor = new veskar::ScintillaEditor;
        veskar::installPlainAccessible();
        return editor;
    } catch (...) {
        return nullptr;
    }
}
