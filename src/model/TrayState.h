/*
 * Gathers the values behind the tray menu into one snapshot, so a single comparison tells whether
 * any of them changed.
 */
#pragma once

#include "model/Enums.h"
#include "model/Group.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace veskar {

/// Everything the tray menu shows.
struct TrayState {
    Mode mode = Mode::rule;
    int port = 0;
    bool autoLaunch = false;
    bool systemProxy = false;
    bool tunEnable = false;
    bool isStart = false;
    std::optional<QString> locale{};
    std::optional<Brightness> brightness{};
    QList<Group> groups{};
    QMap<QString, QString> selectedMap{};

    // Compares groups in list order, so a reordering counts as a change.
    bool operator==(const TrayState&) const = default;
};

}  // namespace veskar
