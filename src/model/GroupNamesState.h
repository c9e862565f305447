#pragma once

#include <QString>
#include <QStringList>

namespace veskar {

/// The names of the groups shown, in order.
struct GroupNamesState {
    QStringList groupNames{};

    bool operator==(const GroupNamesState&) const = default;
};

}  // namespace veskar
