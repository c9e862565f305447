/*
 * Rebuilds the system-wide hotkeys from a list: earlier registrations are dropped first, then the
 * entries are settled in order, so an outcome's position matches that of its binding.
 */
#include "platform/HotKeys.h"

namespace veskar {

HotKeys::HotKeys(QObject* parent) : QObject(parent)
{ }

QList<HotKeyOutcome> HotKeys::replace(const QList<HotKeyBinding>& bindings)
{
    unregisterAll();
    QList<HotKeyOutcome> outcomes;
    outcomes.reserve(bindings.size());
    for (int i = 0; i < bindings.size(); ++i) {
        const HotKeyBinding& binding = bindings[i];
        if (!available()) {
            outcomes.append(HotKeyOutcome::unavailable);
        } else if (binding.modifiers == 0) {
            outcomes.append(HotKeyOutcome::unsupported);
        } else if (const auto first = bindings.indexOf(binding); first < i) {
            // The system holds one registration per combination: the earlier entry has it.
            const HotKeyOutcome earlier = outcomes[first];
            // With equal entries at 0 and 2, entry 2 is refused if entry 0 was registered; if
            // entry 0 was unsupported, so is entry 2, without asking the system again.
            outcomes.append(earlier == HotKeyOutcome::registered ? HotKeyOutcome::refused : earlier);
        } else {
            outcomes.append(registerKey(i, binding));
        }
    }
    return outcomes;
}

}  // namespace veskar
