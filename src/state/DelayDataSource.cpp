/*
 * Stores a delay by URL and then by name, and sets a changed copy of the map only when the value
 * differs.
 */
#include "state/DelayDataSource.h"

namespace veskar {

void DelayDataSource::setDelay(const Delay& delay)
{
    const AppState::DelayMap& current = value();
    const auto inner = current.constFind(delay.url);
    const std::optional<int> stored = inner != current.cend() ? inner->value(delay.name) : std::nullopt;
    if (stored == delay.value) {
        return;
    }
    AppState::DelayMap next = current;
    next[delay.url][delay.name] = delay.value;
    set(next);
}

}  // namespace veskar
