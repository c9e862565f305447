#pragma once

#include "panel/PanelJson.h"

namespace veskar {

/// Tolerant conversions of one JSON value; absent and null give none.
namespace SafeTypeConverter {
std::optional<qint64> safeToInt(const Json* value);
std::optional<QString> safeToString(const Json* value);
std::optional<Json> safeToMap(const Json* value);

/// An optional sign and decimal digits, nothing else.
std::optional<qint64> parseInteger(const QString& text);
/// The text form of any JSON value: a text as itself, anything else as compact JSON.
QString textForm(const Json& value);
/// Integer: an integer; any other number truncated toward zero; true 1 and false 0
/// (only when `booleans`); a text holding an integer; anything else none.
std::optional<qint64> lenientInt(const Json* value, bool booleans = true);
}  // namespace SafeTypeConverter

}  // namespace veskar
