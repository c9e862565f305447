#pragma once

#include "control/Watchable.h"

#include <concepts>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace veskar {

namespace notifier_detail {

template<class T> struct IsOptional : std::false_type { };
template<class T> struct IsOptional<std::optional<T>> : std::true_type { };

template<class T>
concept SharedData = requires(const T& a, const T& b)
{
    {
        a.isSharedWith(b)
        } -> std::convertible_to<bool>;
};

template<class T>
concept BoundedList = requires(T& list)
{
    list.copyWith();
    list.maxLength();
    list.clear();
};

/// Whether `next` is the very value the slice already holds. Numbers, booleans and enumeration
/// values compare by value; everything else by identity: the same object, or a Qt container
/// sharing the same data (a plain copy of a list is the same list, a list built anew is not).
/// Bounded lists compare by identity through their own equality.
template<class T> bool sameValue(const T& previous, const T& next)
{
    if (&previous == &next) {
        return true;
    }
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
        return previous == next;
    } else if constexpr (IsOptional<T>::value) {
        if (!previous.has_value() || !next.has_value()) {
            return previous.has_value() == next.has_value();
        }
        return sameValue(*previous, *next);
    } else if constexpr (SharedData<T>) {
        return previous.isSharedWith(next);
    } else if constexpr (BoundedList<T>) {
        return previous == next;
    } else {
        return false;
    }
}

}  // namespace notifier_detail

/// One watched slice of the store.
///
/// A notifier keeps nothing of its own: `value()` reads the slice from the store, and `set()`
/// writes an accepted value back into the store before `changed()` is emitted, so whoever reads
/// the store directly (saving, building the core's parameters) and every watcher agree. A value
/// counts as a change unless it is the very value already held (see `sameValue`): a record
/// copied with equal content is a change, the held value passed back is not.
///
/// Every slice is one instance of this template (see `StateProviders`); screens use them all
/// the same way:
///
/// \code
///   auto& runTime = providers.runTime;                   // Notifier<std::optional<qint64>>
///   connect(&runTime, &Watchable::changed, label, [&] { label->setText(text(runTime.value())); });
///   runTime.set(42);                                      // written back, then watchers told
///   providers.patchClashConfig.update([](const ClashConfig& c) -> std::optional<ClashConfig> {
///       auto next = c;
///       next.mode = Mode::global;
///       return next;                                      // std::nullopt would keep the value
///   });
/// \endcode
template<class T> class Notifier : public Watchable {
public:
    using ValueType = T;
    using Read = std::function<const T&()>;
    using Write = std::function<void(const T&)>;

    Notifier(Read read, Write write) : m_read(std::move(read)), m_write(std::move(write)) { }
    /// From a pair of read and write-back functions (see `StateProviders`).
    template<class R, class W>
    explicit Notifier(std::pair<R, W> access) : Notifier(Read(std::move(access.first)), Write(std::move(access.second)))
    { }

    const T& value() const { return m_read(); }

    /// Assigns the slice; true when it counted as a change (written back, watchers told).
    bool set(const T& next)
    {
        if (notifier_detail::sameValue(m_read(), next)) {
            return false;
        }
        m_write(next);
        emit changed();
        return true;
    }

    /// Assigns what `fn` makes of the current value; a function giving std::nullopt keeps it.
    template<class F> bool update(F&& fn)
    {
        std::optional<T> next = std::forward<F>(fn)(value());
        return next ? set(*next) : false;
    }

    /// Bounded lists: appends to a new handle over the same items and publishes that handle,
    /// so the append is seen as a change (the oldest item goes when the list is full).
    template<class Item> void add(Item item) requires notifier_detail::BoundedList<T>
    {
        T next = value().copyWith();
        next.add(std::move(item));
        set(next);
    }

    /// Bounded lists: empties the items and publishes a new handle.
    void clear() requires notifier_detail::BoundedList<T>
    {
        T next = value().copyWith();
        next.clear();
        set(next);
    }

protected:
    /// Writes the slice back even when it did not count as a change.
    void writeBack(const T& value) { m_write(value); }

private:
    Read m_read;
    Write m_write;
};

}  // namespace veskar
