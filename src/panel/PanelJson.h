#pragma once

#include "model/Json.h"

#include <QString>

namespace veskar {

/// The panel's JSON: member order is kept as the peer wrote it. The reading and writing
/// vocabulary (model/Json.h) comes with it.
using Json = OrderedJson;

/// A panel record could not be read: the stored records' read error.
using RecordError = JsonReadError;

/// Compact JSON with non-ASCII written as UTF-8.
inline std::string compactJson(const Json& value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::strict);
}

}  // namespace veskar
