/*
 * Shows one text in a code editor control and hands the decisions about saving and leaving to the
 * opener's EditorActions. A caller either awaits `open`, or wraps a page with `framed` and pushes
 * the result itself. Each change the control reports runs `refreshActions`, which sets the buttons
 * from the undo state and a comparison with the opening text, and updates the selection menu. Back
 * and Escape go through `requestLeave`, which may wait for the opener's answer, while `close` ends
 * the route and so supplies the result that `open` awaits.
 */
#include "pages/editor/EditorPage.h"

#include "l10n/AppLocalizations.h"
#include "pages/editor/CodeEditorControl.h"
#include "pages/editor/EditorRules.h"
#include "widgets/ContextMenuControllerImpl.h"
#include "widgets/IconButton.h"
#include "widgets/Route.h"
#include "widgets/SubPage.h"
#include "widgets/Theme.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace veskar {

namespace {
// The editor's text size.
constexpr int kFontSize = 14;

// The code editor as the selection toolbar's target. The control tells only the selection's
// length: the toolbar needs no more than whether something is selected and whether it is all.
class EditorSelection final : public ContextMenuControllerImpl::Target {
public:
    explicit EditorSelection(EditorPage& page) : m_page(page) { }
    QWidget* widget() const override { return m_page.editor().widget(); }
    QString text() const override { return m_page.editor().text(); }
    int selectionStart() const override { return 0; }
    // With 4 characters selected out of 10 the range reads 0 to 4, wherever the selection really
    // lies, so these numbers must not be used to cut from the text.
    int selectionEnd() const override { return m_page.editor().selectedLength(); }
    void run(ContextMenuControllerImpl::Entry entry) override { m_page.runMenuEntry(entry); }

private:
    EditorPage& m_page;
};
}  // namespace

// The UTF-8 copy is made from the member, not from the parameter, which has been moved from by
// then; this relies on `m_content` being declared before `m_contentUtf8`.
EditorPage::EditorPage(const EditorContext& context, QString title, QString content, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context), m_title(std::move(title)), m_content(std::move(content)),
      m_contentUtf8(m_content.toUtf8()), m_editor(makeCodeEditor()),
      m_selection(std::make_unique<EditorSelection>(*this)),
      m_menu(std::make_unique<ContextMenuControllerImpl>(m_selection.get()))
{
    setObjectName(QStringLiteral("editorPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QWidget* editor = m_editor->widget();
    editor->setObjectName(QStringLiteral("codeEditor"));
    column->addWidget(editor);
    // Filled before the change handler is set, so the opening text is not reported as a change.
    m_editor->setText(m_content);
    m_editor->setFontSize(kFontSize);
    m_editor->setChangeHandler([this] {
        refreshActions();
        m_menu->refresh();
    });
    m_editor->setMenuHandler([this](QPoint at) { showMenu(at); });
    setFocusProxy(editor);
    applyTheme();
}

EditorPage::~EditorPage() = default;

// Asks the title function again, so a title that depends on the language is renewed. Before
// `framed` has set the function there is nothing to name.
void EditorPage::retranslate()
{
    if (m_shownTitle) {
        m_editor->widget()->setAccessibleName(m_shownTitle());
    }
}

QWidget* EditorPage::framed(EditorPage* page, std::function<QString()> title)
{
    // The back callback belongs to the scaffold, so it holds a guarded pointer and does nothing
    // once the page is gone.
    QPointer<EditorPage> guard(page);
    if (!title) {
        title = [fixed = page->title()] {
            return fixed;
        };
    }
    page->m_shownTitle = title;
    page->retranslate();
    auto* scaffold = SubPage::framed(page, std::move(title), {}, [guard] {
        if (guard) {
            guard->requestLeave();
        }
    });
    const auto button = [page](const char* icon, const char* name, auto action,
                            QString (AppLocalizations::*text)() const) {
        auto* b = new IconButton(QString::fromLatin1(icon));
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTipText([text] { return (appLocalizations().*text)(); });
        // With the page as the receiver, the connection ends with it, so the actions may capture
        // the plain pointer.
        QObject::connect(b, &IconButton::clicked, page, action);
        return b;
    };
    QList<QWidget*> actions;
    page->m_undo = button(
        "undo", "undoAction", [page] { page->m_editor->undo(); }, &AppLocalizations::undo);
    page->m_redo = button(
        "redo", "redoAction", [page] { page->m_editor->redo(); }, &AppLocalizations::redo);
    actions = {page->m_undo, page->m_redo};
    if (EditorActions* opener = page->m_context.actions) {
        page->m_save = button(
            "file-save", "saveAction", [page, opener] { opener->save(page, page->m_editor->text()); },
            &AppLocalizations::save);
        actions.append(page->m_save);
    }
    scaffold->setActions(actions);
    // The text was set before these buttons existed, so their first state has to be worked out
    // here.
    page->refreshActions();
    return scaffold;
}

QCoro::Task<std::optional<QString>> EditorPage::open(QWidget* context, const EditorContext& editor, QString title,
    QString content)
{
    auto* page = new EditorPage(editor, std::move(title), std::move(content));
    auto pushing = SubPage::push(context, framed(page));
    const std::optional<QVariant> result = co_await std::move(pushing);
    // No result means the page was left; a text closed while empty still comes back as a value, an
    // empty string.
    if (!result) {
        co_return std::nullopt;
    }
    co_return result->toString();
}

void EditorPage::refreshActions()
{
    CodeEditorControl* editor = m_editor;
    const QByteArray& content = m_contentUtf8;
    // Sizes are in UTF-8 bytes: an opening text of 120 bytes edited to 121 differs at once, and
    // only an edited text of exactly 120 bytes is compared by `hasText`.
    const bool differs = EditorRules::differs(editor->isModified(), editor->textSize(), content.size(),
        [editor, &content] { return editor->hasText(content); });
    const EditorRules::Actions view = EditorRules::actions(editor->canUndo(), editor->canRedo(), differs);
    if (m_undo) {
        m_undo->setEnabled(view.undo);
    }
    if (m_redo) {
        m_redo->setEnabled(view.redo);
    }
    if (m_save) {
        m_save->setEnabled(view.save);
    }
}

QCoro::Task<void> EditorPage::requestLeave()
{
    // A second Back or Escape while the opener is still deciding is dropped, so it is asked once
    // at a time.
    if (m_leaving) {
        co_return;
    }
    EditorActions* opener = m_context.actions;
    if (!opener) {
        close();
        co_return;
    }
    // The page can be destroyed during the wait, so no member may be touched afterwards until this
    // pointer is checked.
    QPointer<EditorPage> self(this);
    m_leaving = true;
    auto asking = opener->mayLeave(this, m_editor->text());
    const bool leave = co_await std::move(asking);
    if (!self) {
        co_return;
    }
    // Cleared on a refusal too, or the page could never be left after the first one.
    m_leaving = false;
    if (leave) {
        close();
    }
}

void EditorPage::close(std::optional<QString> text)
{
    // A page that is on no route has nothing to close.
    Route* route = Route::of(this);
    if (!route) {
        return;
    }
    route->close(text ? std::optional<QVariant>(*text) : std::nullopt);
}

void EditorPage::showMenu(QPoint globalPos)
{
    // Above the pointer, or below it where there is no room above.
    const QPoint at = m_editor->widget()->mapFromGlobal(globalPos);
    m_menu->show(at, at);
}

void EditorPage::runMenuEntry(ContextMenuControllerImpl::Entry entry)
{
    ContextMenuControllerImpl::runEntry(*m_editor, entry);
}

void EditorPage::applyTheme()
{
    const ColorScheme& s = theme().colorScheme();
    CodeEditorColors colors;
    colors.background = s.surface;
    colors.text = s.onSurface;
    colors.gutterBackground = s.surfaceContainerLow;
    colors.gutterText = s.onSurfaceVariant;
    colors.selection = s.primaryContainer;
    colors.caret = s.primary;
    colors.key = s.primary;
    colors.value = s.tertiary;
    colors.comment = s.outline;
    colors.punctuation = s.secondary;
    m_editor->setColors(colors);
}

void EditorPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // The task is not awaited: the key is accepted at once, even if the opener answers later.
        requestLeave();
        event->accept();
        return;
    }
    Themed<QWidget>::keyPressEvent(event);
}

}  // namespace veskar
