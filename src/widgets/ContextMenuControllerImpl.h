#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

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

    explicit ContextMenuControllerImpl(QPlainTextEdit* editor, QObject* parent = nullptr);
    ~ContextMenuControllerImpl() override;

    /// Shows the toolbar anchored above the primary point and below the secondary one (both in
    /// the editor's coordinates), replacing one that is shown.
    void show(QPoint primary, std::optional<QPoint> secondary = std::nullopt);
    void hide();
    /// The toolbar while it is shown.
    QWidget* toolbar() const { return m_toolbar; }

private:
    void remove();
    void rebuild();
    void place();
    QList<Entry> currentEntries() const;

    QPointer<QPlainTextEdit> m_editor;
    QPointer<QWidget> m_toolbar;
    QPoint m_primary;
    QPoint m_secondary;
    bool m_justShown = true;
};

}  // namespace veskar
