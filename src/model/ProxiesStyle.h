/*
 * A plain value record for how the proxies view is drawn, with its JSON conversion; the member
 * initialisers double as the result of reading null.
 */
#pragma once

#include "model/Enums.h"
#include "model/Json.h"

#include <QMap>
#include <QString>

namespace veskar {

/// Style of the proxies view.
struct ProxiesStyle {
    ProxiesType type = ProxiesType::tab;
    ProxiesSortType sortType = ProxiesSortType::none;
    ProxiesLayout layout = ProxiesLayout::standard;
    ProxiesIconStyle iconStyle = ProxiesIconStyle::standard;
    ProxyCardType cardType = ProxyCardType::expand;
    QMap<QString, QString> iconMap;

    /// Null yields the defaults.
    static ProxiesStyle fromJson(const OrderedJson& object);
    OrderedJson toJson() const;

    // Includes iconMap, so a change to one icon entry makes two styles unequal.
    bool operator==(const ProxiesStyle&) const = default;
};

}  // namespace veskar
