#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <memory>
#include <optional>

class QPlainTextEdit;
class QWidget;

namespace veskar {

/// The selection toolbar of the configuration editor: copy, paste, cut and select all, shown
/// above the selection (below it when there is no room) in the editor's window. It follows
/// the editor's selection and goes away once the selection collapses; the first change after
/// it is shown does not hide it, so a toolbar opened without a selection offers paste.
class ContextMenuControllerImpl : public QObject {
    Q_OBJECT
public:
    enum class Entry { copy, paste, cut, selectAll };
    /// The entries for a selection, in the order they are shown.
    static QList<Entry> entriesFor(const QString& text, int selectionStart, int selectionEnd);
    /// What an entry does to an editor with copy, paste, cut and selectAll.
    template<typename Editor> static void runEntry(Editor& editor, Entry entry)
    {
        switch (entry) {
        case Entry::copy:
            editor.copy();
            break;
        case Entry::paste:
            editor.paste();
            break;
        case Entry::cut:
            editor.cut();
            break;
        case Entry::selectAll:
            editor.selectAll();
            break;
        }
    }

    /// The editor the toolbar serves: its widget, text and selection, and its editing actions.
    class Target {
    public:
        virtual ~Target() = default;
        virtual QWidget* widget() const = 0;
        virtual QString text() const = 0;
        virtual int selectionStart() const = 0;
        virtual int selectionEnd() const = 0;
        virtual void run(Entry entry) = 0;
    };

    /// Follows the text editor's changes by itself.
    explicit ContextMenuControllerImpl(QPlainTextEdit* editor, QObject* parent = nullptr);
    /// The target, which outlives the controller, calls refresh() after every change of its
    /// text or selection.
    explicit ContextMenuControllerImpl(Target* target, QObject* parent = nullptr);
    ~ContextMenuControllerImpl() override;

    /// Shows the toolbar anchored above the primary point and below the secondary one (both in
    /// the editor's coordinates), replacing one that is shown.
    void show(QPoint primary, std::optional<QPoint> secondary = std::nullopt);
    void hide();
    /// The toolbar while it is shown.
    QWidget* toolbar() const { return m_toolbar; }
    /// Builds the toolbar again after a change of the editor: it goes once the selection is
    /// empty.
    void refresh();

private:
    void remove();
    void place();
    QList<Entry> currentEntries() const;

    std::unique_ptr<Target> m_ownTarget;
    Target* m_target;
    QPointer<QWidget> m_editor;
    QPointer<QWidget> m_toolbar;
    QPoint m_primary;
    QPoint m_secondary;
    bool m_justShown = true;
};

}  // namespace veskar
