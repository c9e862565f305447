#pragma once

#include "panel/PanelJson.h"

#include <QStringList>

namespace veskar {

/// The panel's commission settings for withdrawals.
struct WithdrawConfig {
    /// The ways a withdrawal can be paid out, in the panel's order: every element of
    /// `withdraw_methods` as text, blank ones left out (the kept ones are not trimmed). Empty:
    /// withdrawals are off.
    QStringList methods;

    /// Fails unless `withdraw_methods` is a list.
    static WithdrawConfig fromJson(const Json& object);

    bool operator==(const WithdrawConfig&) const = default;
};

}  // namespace veskar
