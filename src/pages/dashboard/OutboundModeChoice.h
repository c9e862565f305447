#pragma once

#include "model/Enums.h"

#include <QList>

#include <optional>

namespace veskar {

/// The modes the outbound-mode card offers, and which row shows selected.
class OutboundModeChoice {
public:
    /// Rule, then global; direct is never offered.
    static QList<Mode> offered();
    /// The row of `mode`, or none (direct selects no row).
    static std::optional<int> selectedRow(Mode mode);
};

}  // namespace veskar
