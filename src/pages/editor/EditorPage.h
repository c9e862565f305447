#pragma once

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
/// unsaved changes, is decided by the opener's two handlers; the page never closes itself
/// with a value (the save handler does, through `close`).
class EditorPage : public Themed<QWidget> {
    Q_OBJECT
public:
    /// Called with the page and the current text when save is pressed.
    using SaveHandler = std::function<void(EditorPage* page, QString text)>;
    /// Called with the page and the current text when the user leaves; true lets the page close.
    using PopHandler = std::function<QCoro::Task<bool>(EditorPage* page, QString text)>;

    EditorPage(QString title, QString content, SaveHandler onSave = {}, PopHandler onPop = {},
        QWidget* parent = nullptr);
    ~EditorPage() override;

    /// The page in its scaffold with the back, undo, redo and (with a save handler) save
    /// controls; push it on a navigator.
    static QWidget* inScaffold(EditorPage* page);
    /// Pushes the page over the context and completes with the text it was closed with, none
    /// when it was left.
    static QCoro::Task<std::optional<QString>> open(QWidget* context, QString title, QString content,
        SaveHandler onSave = {}, PopHandler onPop = {});

    QString title() const { return m_title; }
    QString content() const { return m_content; }
    CodeEditorControl& editor() { return *m_editor; }
    /// The user's attempt to leave: asks the pop handler, closes only when it agrees.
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
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refreshActions();

    QString m_title;
    QString m_content;
    SaveHandler m_onSave;
    PopHandler m_onPop;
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
