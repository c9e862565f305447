#pragma once

#include "model/FixedList.h"
#include "widgets/LongListRow.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

namespace veskar {

/// The rows of a long list (connections, requests, logs): at most `capacity` rows, in the
/// order given, each with a key no other row has. A whole new list replaces the rows with
/// the least change the views can see: rows whose key went are removed, rows with a new key
/// are inserted, surviving rows keep their identity (and with it their selection and the
/// place the view shows) and only those whose texts changed are reported as changed.
class LongListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { KeyRole = Qt::UserRole + 1, SubtitleRole, TimeRole, ChipsRole };

    explicit LongListModel(int capacity = 1000, QObject* parent = nullptr);

    int capacity() const { return m_capacity; }
    int rowCount(const QModelIndex& parent = {}) const override;
    /// The title as the display text, the other texts under the roles above.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const QList<LongListRow>& rows() const { return m_rows; }
    const LongListRow& row(int index) const { return m_rows[index]; }
    /// The row holding the key, or -1.
    int indexOf(const QString& key) const;

    /// Takes a new list. A later row with a key already seen is left out, and when more rows
    /// than the capacity are given the first ones go, as in a bounded list.
    void replace(QList<LongListRow> rows);
    /// Takes a bounded list of records, oldest first, each made into a row by `toRow`.
    template<class T, class ToRow> void replace(const FixedList<T>& list, ToRow toRow)
    {
        QList<LongListRow> next;
        next.reserve(list.size());
        for (int i = 0; i < list.size(); ++i) {
            next.append(toRow(list[i]));
        }
        replace(std::move(next));
    }
    /// Takes the change of a list shown newest first that grows at its top and loses its
    /// oldest rows at its bottom: `dropped` rows leave from the end, then `fresh` rows (newest
    /// first, keys not held) go in at the top, the last rows going when the list is full. The
    /// rows between are neither copied nor compared.
    void shift(QList<LongListRow> fresh, int dropped);
    /// Sets the texts of the row at `index`; its key stays.
    void setRow(int index, LongListRow row);
    /// Adds a row at the end, the first row going when the list is full; a row whose key is
    /// already there takes that row's place instead.
    void append(LongListRow row);
    /// Removes the row holding the key; false when there is none.
    bool remove(const QString& key);

signals:
    /// Around every replace(), so a view can keep its place across the changes in between.
    void aboutToReplace();
    void replaced();

private:
    /// Whether the rows held have the keys of `next`, in its order (none is made or goes).
    bool sameKeys(const QList<LongListRow>& next) const;
    void removeMissing(const QHash<QString, int>& keep);
    void reorderLike(const QHash<QString, int>& order);
    void insertNew(const QList<LongListRow>& next);
    void takeTexts(const QList<LongListRow>& next);

    int m_capacity;
    QList<LongListRow> m_rows;
};

}  // namespace veskar
