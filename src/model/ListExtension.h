#pragma once

#include <QList>

#include <algorithm>

namespace veskar {

namespace ListExtension {
inline constexpr qsizetype batchSize = 100;

/// Consecutive sublists of 100 in order; the last holds the rest; none for an empty list.
template<typename T> QList<QList<T>> batch(const QList<T>& list)
{
    QList<QList<T>> r;
    for (qsizetype i = 0; i < list.size(); i += batchSize)
        r.append(list.mid(i, std::min(batchSize, list.size() - i)));
    return r;
}
}  // namespace ListExtension

}  // namespace veskar
