#pragma once

#include "model/Json.h"

#include <QString>

#include <optional>

namespace veskar {

/// The result of one delay test.
struct Delay {
    QString name;  ///< the node's name
    QString url;  ///< the test address
    std::optional<int> value;  ///< milliseconds; -1: the test timed out in the application

    template<class J> static Delay fromJson(const J& object);
    OrderedJson toJson() const;

    bool operator==(const Delay&) const = default;
};

}  // namespace veskar
