#pragma once

#include "widgets/ListPageItem.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace veskar {

/// An editable list of texts or of key/value pairs: a card per item (a press edits it, its
/// bin button deletes it) and a floating add button. The page keeps no list of its own:
/// every change goes out as a whole new list through changed(), and the owner gives the
/// stored list back with setItems. Edits and deletes act on the pressed row by its
/// position, so lists with repeated keys or texts edit the row the user chose.
class ListPage : public Themed<QWidget> {
    Q_OBJECT
public:
    using ItemBuilder = std::function<QWidget*(const ListPageItem& item)>;
    enum class Kind { texts, pairs };

    ListPage(const QString& title, Kind kind, ItemBuilder titleBuilder, ItemBuilder subtitleBuilder = {},
        QWidget* parent = nullptr);

    void setItems(const QList<ListPageItem>& items);
    const QList<ListPageItem>& items() const { return m_items; }
    Kind kind() const { return m_kind; }

    /// Opens the add dialog; a confirmed item is appended.
    QCoro::Task<> add();
    /// Opens the edit dialog for the row at index; a confirmed item takes its place.
    QCoro::Task<> edit(int index);
    /// Deletes the row at index (no confirmation).
    void remove(int index);

    // The list rules, each giving the new list.
    static QList<ListPageItem> withAdded(QList<ListPageItem> items, const ListPageItem& item);
    /// Unchanged when the row at index is no longer the edited item (the list changed while
    /// the dialog was open) or index is out of range.
    static QList<ListPageItem> withEdited(QList<ListPageItem> items, int index, const ListPageItem& original,
        const ListPageItem& item);
    static QList<ListPageItem> withRemoved(QList<ListPageItem> items, int index);

signals:
    void changed(const QList<ListPageItem>& items);

private:
    void rebuild();

    QString m_title;
    Kind m_kind;
    ItemBuilder m_titleBuilder;
    ItemBuilder m_subtitleBuilder;
    QList<ListPageItem> m_items;
    QWidget* m_rows;
    QVBoxLayout* m_rowsLayout;
};

}  // namespace veskar
