#pragma once

#include "model/Json.h"

#include <QString>

#include <optional>

namespace veskar {

/// A member of a proxy group as the core reports it; it can itself be a group.
struct Proxy {
    QString name;
    QString type;  ///< the core's type name
    std::optional<QString> now;

    template<class J> static Proxy fromJson(const J& object);
    OrderedJson toJson() const;

    bool operator==(const Proxy&) const = default;
};

}  // namespace veskar
