#pragma once

#include "control/NavigationItem.h"
#include "model/Enums.h"

#include <QList>
#include <QString>

#include <optional>

namespace veskar {

/// The home shell: the page shown, the items of its navigation, the layout class and the language.
struct HomeState {
    PageLabel pageLabel = PageLabel::dashboard;
    QList<NavigationItem> navigationItems{};
    ViewMode viewMode = ViewMode::mobile;
    std::optional<QString> locale{};

    bool operator==(const HomeState&) const = default;
};

}  // namespace veskar
