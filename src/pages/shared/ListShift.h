#pragma once

#include <QList>

#include <optional>

namespace veskar {

/// How a list that only gains records at its end and loses its oldest at its start (the
/// requests, the log) went from one state to the next: the first `dropped` records of the list
/// before left it, and the records of the list after from `freshFrom` on are new.
struct ListShift {
    qsizetype dropped = 0;
    qsizetype freshFrom = 0;
    bool operator==(const ListShift&) const = default;
};

/// The shift from `before` to `after`, records told apart by `same`; none when `after` is not
/// `before` less some of its first records and with records added at its end (the list was
/// cleared and refilled with some of the same records, or reordered).
template<class T, class Same>
std::optional<ListShift> shiftBetween(const QList<T>& before, const QList<T>& after, Same same)
{
    if (before.isEmpty() || after.isEmpty()) {
        return ListShift{before.size(), 0};
    }
    // Where the list after begins in the list before; nowhere when everything before has gone.
    qsizetype start = 0;
    while (start < before.size() && !same(before[start], after.first())) {
        ++start;
    }
    const qsizetype kept = before.size() - start;
    if (kept > after.size()) {
        return std::nullopt;
    }
    for (qsizetype i = 0; i < kept; ++i) {
        if (!same(before[start + i], after[i])) {
            return std::nullopt;
        }
    }
    return ListShift{start, kept};
}

}  // namespace veskar
