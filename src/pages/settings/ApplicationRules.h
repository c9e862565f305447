#pragma once

#include "model/AppSettingProps.h"

#include <QList>
#include <QString>

namespace veskar {

/// The switches of the application settings page: each bound to one flag of the application
/// settings, written as a copy in which that flag alone differs.
namespace ApplicationRules {

struct SwitchRow {
    QString titleKey;  // also the row's object name, with "Row" after it
    QString subtitleKey;
    bool AppSettingProps::*field = nullptr;
    bool operator==(const SwitchRow&) const = default;
};

/// The eight rows in the order shown.
const QList<SwitchRow>& rows();

/// What a toggle does: the log-access switch asks for the password before it turns on; every
/// other change is written at once.
enum class Toggle { write, askPassword };
Toggle toggle(const SwitchRow& row, bool on);

AppSettingProps with(const AppSettingProps& setting, const SwitchRow& row, bool on);

}  // namespace ApplicationRules

}  // namespace veskar
