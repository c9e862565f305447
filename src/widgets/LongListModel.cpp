/*
 * Holds keyed rows in one flat list and turns each change into the Qt model notifications that let
 * views and selections follow it. A whole new list is first compared by keys: with the same keys
 * in the same order only texts are taken over, otherwise removal, reordering, insertion and text
 * update run in that sequence, each relying on the state the one before leaves. Shorter paths
 * handle growth at the top, a single row set or removed, and a row added at the end. Whole-list
 * replacement and top growth are bracketed by a pair of signals; the single-row changes are not.
 */
#include "widgets/LongListModel.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace veskar {

// A capacity below 1 becomes 1, so a full list always has a row to give up.
LongListModel::LongListModel(int capacity, QObject* parent)
    : QAbstractListModel(parent), m_capacity(std::max(1, capacity))
{ }

int LongListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is one of the rows, and rows in a flat list have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant LongListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const LongListRow& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.title;
    case KeyRole:
        return row.key;
    case SubtitleRole:
        return row.subtitle;
    case TimeRole:
        return row.time;
    case ChipsRole:
        return row.chips;
    default:
        return {};
    }
}

int LongListModel::indexOf(const QString& key) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].key == key) {
            return i;
        }
    }
    return -1;
}

void LongListModel::replace(QList<LongListRow> rows)
{
    // Read through const access: the caller's list usually shares its rows with a list the
    // caller keeps, and a write would copy all of them.
    QList<LongListRow> next = std::move(rows);
    // Matching keys also mean that the new list has no duplicates and fits the capacity, as the
    // held rows do, so the steps below can be skipped.
    if (sameKeys(next)) {
        // The usual read of a list that changes slowly: the same rows, some texts changed.
        emit aboutToReplace();
        takeTexts(next);
        emit replaced();
        return;
    }
    QHash<QString, int> order;
    order.reserve(next.size());
    qsizetype kept = 0;
    for (qsizetype i = 0; i < next.size(); ++i) {
        const QString& key = std::as_const(next)[i].key;
        if (order.contains(key)) {
            continue;
        }
        order.insert(key, static_cast<int>(kept));
        // Unique rows are packed towards the front in place; nothing is copied until the first
        // duplicate has left a gap.
        if (kept != i) {
            next[kept] = std::as_const(next)[i];
        }
        ++kept;
    }
    if (kept < next.size()) {
        next.resize(kept);
    }
    // Trimming comes after duplicates are gone, so they don't use up capacity. With capacity 3,
    // keys A B A C D become A B C D, then B C D. Positions shift, so the key map is rebuilt.
    if (next.size() > m_capacity) {
        next.remove(0, next.size() - m_capacity);
        order.clear();
        for (int i = 0; i < next.size(); ++i) {
            order.insert(std::as_const(next)[i].key, i);
        }
    }

    emit aboutToReplace();
    // Removed first, then the survivors put in the new order, then the new rows inserted
    // among them: each step is one the views and the selection follow on their own.
    removeMissing(order);
    reorderLike(order);
    insertNew(next);
    takeTexts(next);
    emit replaced();
}

bool LongListModel::sameKeys(const QList<LongListRow>& next) const
{
    if (next.size() != m_rows.size()) {
        return false;
    }
    for (qsizetype i = 0; i < next.size(); ++i) {
        if (std::as_const(next)[i].key != m_rows[i].key) {
            return false;
        }
    }
    return true;
}

void LongListModel::removeMissing(const QHash<QString, int>& keep)
{
    // Walks from the end so that a removal leaves the positions still to be visited unchanged, and
    // takes neighbouring rows in one notification. Keeping A and D of A B C D removes rows 1 to 2
    // at once.
    for (auto last = m_rows.size() - 1; last >= 0;) {
        if (keep.contains(m_rows[last].key)) {
            --last;
            continue;
        }
        auto first = last;
        while (first > 0 && !keep.contains(m_rows[first - 1].key)) {
            --first;
        }
        beginRemoveRows({}, static_cast<int>(first), static_cast<int>(last));
        m_rows.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }
}

void LongListModel::reorderLike(const QHash<QString, int>& order)
{
    // Every held key must be in the map by now, since a missing one would read as position 0. Rows
    // already in order cause no layout change.
    const auto inOrder = std::is_sorted(m_rows.cbegin(), m_rows.cend(),
        [&](const LongListRow& a, const LongListRow& b) { return order.value(a.key) < order.value(b.key); });
    if (inOrder) {
        return;
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes still carry the old row numbers after the sort, so the old order is
    // needed to find their keys. When A B C becomes C A B, an index on row 0 finds A and moves to
    // row 1.
    const QList<LongListRow> before = m_rows;
    std::sort(m_rows.begin(), m_rows.end(),
        [&](const LongListRow& a, const LongListRow& b) { return order.value(a.key) < order.value(b.key); });
    QHash<QString, int> now;
    now.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) {
        now.insert(m_rows[i].key, i);
    }
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from) {
        to.append(this->index(now.value(before[index.row()].key)));
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void LongListModel::insertNew(const QList<LongListRow>& next)
{
    // The rows held now are the new list less its new rows, in the same order.
    qsizetype at = 0;
    for (qsizetype i = 0; i < next.size();) {
        if (at < m_rows.size() && m_rows[at].key == next[i].key) {
            ++at;
            ++i;
            continue;
        }
        qsizetype end = i;
        // The run of new rows ends at the next held key, or at the end of the list when no held
        // row is left. Holding A D and given A B C D, it inserts rows 1 to 2 and goes on at D. A
        // held row absent from the new list, or out of order, would break this matching.
        while (end < next.size() && (at >= m_rows.size() || next[end].key != m_rows[at].key)) {
            ++end;
        }
        beginInsertRows({}, static_cast<int>(at), static_cast<int>(at + end - i - 1));
        m_rows.insert(at, end - i, LongListRow{});
        // Filled before the insertion is announced as finished, so views read the real rows and
        // not the empty placeholders.
        std::copy(next.cbegin() + i, next.cbegin() + end, m_rows.begin() + at);
        endInsertRows();
        at += end - i;
        i = end;
    }
}

// Needs both lists to have equal length and the same keys in the same order, because rows are
// paired by position.
void LongListModel::takeTexts(const QList<LongListRow>& next)
{
    int first = -1;
    int last = -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (std::as_const(m_rows)[i] != next[i]) {
            m_rows[i] = next[i];
            first = first < 0 ? i : first;
            last = i;
        }
    }
    if (first >= 0) {
        // One signal spans the first to the last changed row, unchanged rows between them
        // included: changes in rows 2 and 7 report 2 to 7.
        emit dataChanged(index(first), index(last));
    }
}

void LongListModel::shift(QList<LongListRow> fresh, int dropped)
{
    const int gone = std::clamp(dropped, 0, static_cast<int>(m_rows.size()));
    const auto room = static_cast<qsizetype>(m_capacity);
    if (fresh.size() > room) {
        fresh.resize(room);
    }
    if (gone == 0 && fresh.isEmpty()) {
        return;
    }
    emit aboutToReplace();
    // Rows beyond the capacity once the dropped ones have left and the fresh ones are in. With
    // capacity 5, 5 rows, 1 dropped and 2 fresh, this is 1, so 2 rows leave the end and 3 + 2 fill
    // the list. Removing first keeps the list within its capacity throughout.
    const qsizetype over = m_rows.size() - gone + fresh.size() - room;
    const int last = static_cast<int>(m_rows.size()) - 1;
    const int removed = gone + static_cast<int>(std::max<qsizetype>(over, 0));
    if (removed > 0) {
        beginRemoveRows({}, last - removed + 1, last);
        m_rows.resize(m_rows.size() - removed);
        endRemoveRows();
    }
    if (!fresh.isEmpty()) {
        beginInsertRows({}, 0, static_cast<int>(fresh.size()) - 1);
        m_rows.insert(0, fresh.size(), LongListRow{});
        std::move(fresh.begin(), fresh.end(), m_rows.begin());
        endInsertRows();
    }
    emit replaced();
}

void LongListModel::setRow(int index, LongListRow row)
{
    if (index < 0 || index >= m_rows.size()) {
        return;
    }
    // The held key is put back before comparing, so a different key passed in neither changes the
    // row's identity nor counts as a change.
    row.key = m_rows[index].key;
    if (std::as_const(m_rows)[index] == row) {
        return;
    }
    m_rows[index] = std::move(row);
    emit dataChanged(this->index(index), this->index(index));
}

void LongListModel::append(LongListRow row)
{
    // Looked up before the capacity check, so updating a held row in a full list pushes nothing
    // out.
    const int at = indexOf(row.key);
    if (at >= 0) {
        if (m_rows[at] != row) {
            m_rows[at] = std::move(row);
            emit dataChanged(index(at), index(at));
        }
        return;
    }
    if (m_rows.size() >= m_capacity) {
        beginRemoveRows({}, 0, 0);
        m_rows.removeFirst();
        endRemoveRows();
    }
    // Read after the possible removal, which moves the end up by one.
    const auto end = static_cast<int>(m_rows.size());
    beginInsertRows({}, end, end);
    m_rows.append(std::move(row));
    endInsertRows();
}

bool LongListModel::remove(const QString& key)
{
    const int at = indexOf(key);
    if (at < 0) {
        return false;
    }
    beginRemoveRows({}, at, at);
    m_rows.remove(at);
    endRemoveRows();
    return true;
}

}  // namespace veskar
