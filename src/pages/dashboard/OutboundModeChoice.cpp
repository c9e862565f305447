/*
 * Fixes the order of the offered modes and takes a mode's row from its position there, so global
 * gives 1.
 */
#include "pages/dashboard/OutboundModeChoice.h"

namespace veskar {

QList<Mode> OutboundModeChoice::offered()
{
    return {Mode::rule, Mode::global};
}

std::optional<int> OutboundModeChoice::selectedRow(Mode mode)
{
    const qsizetype row = offered().indexOf(mode);
    return row < 0 ? std::nullopt : std::optional<int>(static_cast<int>(row));
}

}  // namespace veskar
