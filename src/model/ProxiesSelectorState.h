#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace veskar {

/// What the proxies view shows: its group tabs and the group last opened in the current profile.
struct ProxiesSelectorState {
    QStringList groupNames{};
    std::optional<QString> currentGroupName{};

    bool operator==(const ProxiesSelectorState&) const = default;
};

}  // namespace veskar
