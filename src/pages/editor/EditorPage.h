#pragma once

#include "pages/editor/EditorContext.h"
#include "widgets/ContextMenuControllerImpl.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace veskar {

class CodeEditorControl;
class IconButton;
class Route;

/// A full page that edits one YAML text with highlighting, line numbers, folding, undo and
/// redo. Whether and how an edited text is stored, and whether the page may be left with
/// unsaved changes, is decided by the opener's editor actions; the page never closes itself
/// with a value (the opener's save does, through `close`).
class EditorPage : public Themed<QWidget> {
    Q_OBJECT
public:
    EditorPage(const EditorContext& context, QString title, QString content, QWidget* parent = nullptr);
    ~EditorPage() override;

    /// The page in its scaffold with the back, undo, redo and (with the opener's actions) save
    /// controls, titled by `title` (none: the page's own title); push it on a navigator.
    static QWidget* framed(EditorPage* page, std::function<QString()> title = {});
    /// Pushes the page over the context and completes with the text it was closed with, none
    /// when it was left.
    static QCoro::Task<std::optional<QString>> open(QWidget* context, const EditorContext& editor, QString title,
        QString content);

    QString title() const { return m_title; }
    QString content() const { return m_content; }
    CodeEditorControl& editor() { return *m_editor; }
    /// The user's attempt to leave: asks the opener, closes only when it agrees.
    QCoro::Task<void> requestLeave();
    /// Closes the page's route with the text (none: without a result).
    void close(std::optional<QString> text = std::nullopt);
    /// The context menu at a point in global coordinates: the selection toolbar, which stays
    /// while text is selected.
    void showMenu(QPoint globalPos);
    ContextMenuControllerImpl& menu() { return *m_menu; }
    /// What a context-menu entry does to the editor.
    void runMenuEntry(ContextMenuControllerImpl::Entry entry);

protected:
    void applyTheme() override;
    void retranslate() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refreshActions();

    EditorContext m_context;
    QString m_title;
    /// The title the page is shown under, which names the text for assistive tools too.
    std::function<QString()> m_shownTitle;
    QString m_content;
    /// The opening text as the editor holds it, to compare with in place.
    QByteArray m_contentUtf8;
    CodeEditorControl* m_editor;
    QPointer<IconButton> m_undo;
    QPointer<IconButton> m_redo;
    QPointer<IconButton> m_save;
    bool m_leaving = false;
    std::unique_ptr<ContextMenuControllerImpl::Target> m_selection;
    // After the selection it follows, so it goes first.
    std::unique_ptr<ContextMenuControllerImpl> m_menu;
};

}  // namespace veskar
