#pragma once

#include <QList>

#include <algorithm>
#include <deque>
#include <memory>

namespace veskar {

/// A list that keeps at most `maxLength` items, dropping the oldest when full.
///
/// A FixedList is a handle: copying it gives the very same list (both handles see every
/// change), and two handles compare equal only when they are the same list. `copyWith()` makes
/// a new list object over the same items: changes through either are seen by both, but the two
/// compare unequal. This is how a change is published as a new value while appends in place
/// stay invisible to equality.
template<class T> class FixedList {
public:
    explicit FixedList(int maxLength, QList<T> items = {})
        : m_object(std::make_shared<Object>(
              Object{std::max(1, maxLength), std::make_shared<std::deque<T>>(items.begin(), items.end())}))
    {
        trim();
    }

    int maxLength() const { return m_object->maxLength; }
    int size() const { return static_cast<int>(m_object->items->size()); }
    bool isEmpty() const { return m_object->items->empty(); }

    /// Appends the item; when the list is full the oldest item goes first.
    void add(T item)
    {
        auto& items = *m_object->items;
        if (static_cast<int>(items.size()) >= m_object->maxLength) {
            items.pop_front();
        }
        items.push_back(std::move(item));
    }

    void clear() { m_object->items->clear(); }

    /// A copy of the items, oldest first.
    QList<T> list() const
    {
        const auto& items = *m_object->items;
        return QList<T>(items.begin(), items.end());
    }

    const T& operator[](int i) const { return (*m_object->items)[static_cast<std::size_t>(i)]; }

    /// A new list object over the same items.
    FixedList copyWith() const
    {
        FixedList out(*this);
        out.m_object = std::make_shared<Object>(*m_object);
        return out;
    }

    /// Identity: true only for handles of the same list object.
    bool operator==(const FixedList& other) const { return m_object == other.m_object; }

private:
    struct Object {
        int maxLength;
        std::shared_ptr<std::deque<T>> items;
    };

    void trim()
    {
        auto& items = *m_object->items;
        while (static_cast<int>(items.size()) > m_object->maxLength) {
            items.pop_front();
        }
    }

    std::shared_ptr<Object> m_object;
};

}  // namespace veskar
