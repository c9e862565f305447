#pragma once

#include "control/Watchable.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace veskar {

/// A value derived from watched slices (notifiers) or from other selectors. It recomputes when
/// one of its sources changes and says `changed()` only when the new value differs from the
/// last one by value, so a view watching it is not rebuilt for an equal result.
///
/// A selector that needs only one part of a slice watches a selector of that part, which keeps
/// it from recomputing for the rest (the tray watches "is a run time set", not the run time):
///
/// \code
///   Selector<bool> isStart([&] { return providers.runTime.value().has_value(); }, {&providers.runTime});
///   Selector<ProxyState> proxyState([&] { return ProxyState{isStart.value(), ...}; },
///       {&isStart, &providers.networkSetting, &providers.patchClashConfig});
///   connect(&proxyState, &Watchable::changed, manager, [&] { apply(proxyState.value()); });
/// \endcode
template<class T> class Selector : public Watchable {
public:
    using Compute = std::function<T()>;

    Selector(Compute compute, std::vector<const Watchable*> sources)
        : m_compute(std::move(compute)), m_value(m_compute())
    {
        for (const Watchable* source : sources) {
            connect(source, &Watchable::changed, this, &Selector::recompute);
        }
    }

    const T& value() const { return m_value; }

    /// Computes again; tells the watchers when the value is no longer equal.
    void recompute()
    {
        T next = m_compute();
        if (next == m_value) {
            return;
        }
        m_value = std::move(next);
        emit changed();
    }

private:
    Compute m_compute;
    T m_value;
};

/// Selectors with an argument (a group name, a proxy name): one selector per argument, shared
/// by everyone who asks with an equal argument while someone holds it, and dropped when the
/// last holder lets go.
///
/// \code
///   SelectorFamily<QString, std::optional<int>> delays([&](const QString& name) {
///       return std::make_shared<Selector<std::optional<int>>>(
///           [&, name] { return shownDelay(name); }, std::vector<const Watchable*>{&providers.delayDataSource});
///   });
///   auto delay = delays.get(QStringLiteral("HK-01"));  // keep the pointer while the card shows
/// \endcode
template<class Key, class T> class SelectorFamily {
public:
    using Make = std::function<std::shared_ptr<Selector<T>>(const Key&)>;

    explicit SelectorFamily(Make make) : m_make(std::move(make)) { }

    std::shared_ptr<Selector<T>> get(const Key& key)
    {
        if (const auto it = m_live.find(key); it != m_live.end()) {
            if (auto live = it->second.lock()) {
                return live;
            }
        }
        auto made = m_make(key);
        m_live[key] = made;
        if (m_live.size() > 2 * m_sweepAt) {
            sweep();
        }
        return made;
    }

    /// Instances someone still holds.
    std::size_t liveCount() const
    {
        std::size_t n = 0;
        for (const auto& [key, weak] : m_live) {
            n += weak.expired() ? 0 : 1;
        }
        return n;
    }

private:
    void sweep()
    {
        std::erase_if(m_live, [](const auto& entry) { return entry.second.expired(); });
        m_sweepAt = std::max<std::size_t>(16, m_live.size());
    }

    Make m_make;
    std::map<Key, std::weak_ptr<Selector<T>>> m_live;
    std::size_t m_sweepAt = 16;
};

}  // namespace veskar
