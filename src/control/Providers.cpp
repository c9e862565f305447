/*
 * Updates one listed provider through a changed copy of the list; without a match, watchers hear
 * nothing.
 */
#include "control/Providers.h"

namespace veskar {

void Providers::setProvider(const std::optional<ExternalProvider>& provider)
{
    if (!provider) {
        return;
    }
    const QList<ExternalProvider>& current = value();
    for (qsizetype i = 0; i < current.size(); ++i) {
        if (current[i].name == provider->name) {
            QList<ExternalProvider> next = current;
            next[i] = *provider;
            set(next);
            // Leaves at once, since `current` refers to the slice just assigned.
            return;
        }
    }
}

}  // namespace veskar
