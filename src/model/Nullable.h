#pragma once

#include <optional>
#include <utility>

namespace veskar {

/// One field of a copy-with-changes for a field that can be null. It tells three cases apart:
/// left out (the default: the copy keeps the old value), given as null (`std::nullopt`: the copy
/// holds null) and given a value.
template<class T> class NullableChange {
public:
    NullableChange() = default;
    NullableChange(T value) : m_given(true), m_value(std::move(value)) { }
    NullableChange(std::optional<T> value) : m_given(true), m_value(std::move(value)) { }
    NullableChange(std::nullopt_t) : m_given(true) { }

    bool given() const { return m_given; }
    std::optional<T> applyTo(const std::optional<T>& old) const { return m_given ? m_value : old; }

private:
    bool m_given = false;
    std::optional<T> m_value;
};

/// Keeps `old` unless a change was given (for fields that cannot be null, giving null is the
/// same as leaving the field out).
template<class T> T changed(const std::optional<T>& change, const T& old)
{
    return change ? *change : old;
}

}  // namespace veskar
