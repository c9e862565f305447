#pragma once

#include "model/Profile.h"

#include <QList>
#include <QString>

#include <optional>

namespace veskar {

/// The profile list, the current profile and the grid's column count.
struct ProfilesSelectorState {
    QList<Profile> profiles{};
    std::optional<QString> currentProfileId{};
    int columns = 0;

    bool operator==(const ProfilesSelectorState&) const = default;
};

}  // namespace veskar
