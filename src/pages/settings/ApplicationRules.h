#pragma once

#include "model/AppSettingProps.h"
#include "pages/shared/SettingRow.h"

#include <QList>

namespace veskar {

/// The switches of the application settings page: settings rows over the application
/// settings, each bound to one flag of them.
namespace ApplicationRules {

using Row = SettingRow<AppSettingProps>;

/// The eight rows in the order shown.
const QList<Row>& rows();
/// The row of the log-access switch.
const Row& logAccessRow();

/// What a toggle does: the log-access switch asks for the password before it turns on; every
/// other change is written at once.
enum class Toggle { write, askPassword };
Toggle toggle(const Row& row, bool on);

}  // namespace ApplicationRules

}  // namespace veskar
