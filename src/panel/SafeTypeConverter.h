#pragma once

#include "panel/PanelJson.h"

namespace veskar {

/// Tolerant conversions of one JSON value; absent and null give none.
class SafeTypeConverter {
public:
    static std::optional<qint64> safeToInt(const Json* value);
    static std::optional<QString> safeToString(const Json* value);
    static std::optional<Json> safeToMap(const Json* value);

    /// An optional sign and decimal digits, nothing else.
    static std::optional<qint64> parseInteger(const QString& text);
    /// The text form of any JSON value: a text as itself, anything else as compact JSON.
    static QString textForm(const Json& value);
    /// Integer: an integer; any other number truncated toward zero; true 1 and false 0
    /// (only when `booleans`); a text holding an integer; anything else none.
    static std::optional<qint64> lenientInt(const Json* value, bool booleans = true);
};

}  // namespace veskar
