/*
 * Changes the profile list by preparing a new list and passing it to `set`, which writes it back
 * and tells the watchers.
 */
#include "control/Profiles.h"

#include "control/CopyLabel.h"

#include <algorithm>

namespace veskar {

void Profiles::setProfile(const Profile& profile)
{
    const QList<Profile>& before = value();
    const auto taken = [&](const QString& text) {
        return std::any_of(before.begin(), before.end(),
            [&](const Profile& p) { return p.id != profile.id && p.label == text; });
    };
    std::optional<QString> label = profile.label;
    // A profile without a label is checked by its id, but its label stays empty unless that text
    // is taken.
    QString text = label.value_or(profile.id);
    if (taken(text)) {
        do {
            text = CopyLabel::forCopy(text);
        } while (taken(text));
        label = text;
    }
    Profile stored = profile;
    stored.label = label;
    QList<Profile> next = before;
    const auto at = std::find_if(next.begin(), next.end(), [&](const Profile& p) { return p.id == profile.id; });
    if (at == next.end()) {
        next.append(stored);
    } else {
        *at = stored;
    }
    set(next);
}

// Reserving one extra place gives even an empty result its own data; two lists without data would
// count as the same value.
void Profiles::deleteProfileById(const QString& id)
{
    QList<Profile> next;
    for (const Profile& p : value()) {
        if (p.id != id) {
            next.append(p);
        }
    }
    // Built anew, so the watchers are told even when no profile had the id.
    next.reserve(next.size() + 1);
    set(next);
}

}  // namespace veskar
