#pragma once

#include "control/Notifier.h"
#include "model/Profile.h"

#include <QList>

namespace veskar {

/// The profile list: labels stay unique, and a profile is replaced at its place.
class Profiles : public Notifier<QList<Profile>> {
public:
    using Notifier::Notifier;

    /// Stores the profile in place of the one with its id, or appends it. A label another
    /// profile already has is counted up ("Home" -> "Home(1)", "Home(99)" -> "Home(100)") until
    /// it is unique; the profile's own stored label never counts as a clash.
    void setProfile(const Profile& profile);
    /// Keeps every profile with another id; the list is always assigned anew.
    void deleteProfileById(const QString& id);
};

}  // namespace veskar
