/*
 * Merges delay results into the stored map and publishes one changed copy per batch, or nothing
 * when every result is already stored.
 */
#include "control/DelayDataSource.h"

namespace veskar {

namespace {

std::optional<int> storedDelay(const AppState::DelayMap& map, const Delay& delay)
{
    const auto inner = map.constFind(delay.url);
    return inner != map.cend() ? inner->value(delay.name) : std::nullopt;
}

}  // namespace

void DelayDataSource::setDelay(const Delay& delay)
{
    setDelays({delay});
}

void DelayDataSource::setDelays(const QList<Delay>& delays)
{
    const AppState::DelayMap& current = value();
    std::optional<AppState::DelayMap> next;
    for (const Delay& delay : delays) {
        // Once a copy exists it is the one compared, so a repeated node in the batch is judged
        // against the earlier entry's value.
        if (storedDelay(next ? *next : current, delay) == delay.value) {
            continue;
        }
        if (!next) {
            next = current;
        }
        (*next)[delay.url][delay.name] = delay.value;
    }
    if (next) {
        set(*next);
    }
}

}  // namespace veskar
