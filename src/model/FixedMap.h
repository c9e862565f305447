#pragma once

#include <QHash>
#include <QQueue>

#include <optional>

namespace veskar {

/// A map that keeps at most `limit` entries: when it is full, the key put first (the head of a
/// first-in-first-out queue of keys) is removed before a new value is stored. A key put twice is
/// queued twice.
template<class K, class V> class FixedMap {
public:
    explicit FixedMap(int limit = 1000) : m_limit(limit) { }

    void put(const K& key, V value)
    {
        if (m_map.size() >= m_limit && !m_queue.isEmpty()) {
            m_map.remove(m_queue.dequeue());
        }
        m_map.insert(key, std::move(value));
        m_queue.enqueue(key);
    }

    std::optional<V> get(const K& key) const
    {
        const auto it = m_map.constFind(key);
        return it == m_map.cend() ? std::nullopt : std::optional<V>(*it);
    }

    void clear()
    {
        m_map.clear();
        m_queue.clear();
    }

    /// A copy of the entries.
    QHash<K, V> map() const { return m_map; }
    int size() const { return static_cast<int>(m_map.size()); }

private:
    int m_limit;
    QHash<K, V> m_map;
    QQueue<K> m_queue;
};

}  // namespace veskar
