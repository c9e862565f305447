#pragma once

#include "model/Json.h"

#include <QString>

#include <stdexcept>

namespace veskar {

/// The panel's JSON: member order is kept as the peer wrote it. Reading and writing helpers
/// (json::field, json::qstr, json::str, json::toJson) come with it.
using Json = OrderedJson;

/// A record could not be read because a member has the wrong JSON type.
class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Compact JSON with non-ASCII written as UTF-8.
inline std::string compactJson(const Json& value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::strict);
}

}  // namespace veskar
