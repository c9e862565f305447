#pragma once

#include "panel/PanelJson.h"

namespace veskar {

/// A way to pay for an order; reading never fails.
struct PaymentMethod {
    qint64 id = 0;
    QString name;
    std::optional<QString> icon;
    std::optional<QString> handlingFeeFixed;
    std::optional<QString> handlingFeePercent;

    static PaymentMethod fromJson(const Json& object);
};

}  // namespace veskar
