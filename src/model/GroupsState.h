#pragma once

#include "model/Group.h"

#include <QList>

namespace veskar {

/// The proxy groups shown for the current routing mode.
struct GroupsState {
    QList<Group> value{};

    bool operator==(const GroupsState&) const = default;
};

}  // namespace veskar
