/*
 * Forwards the integer and text conversions to the json helpers, and adds the checks for absent,
 * null or non-object values itself.
 */
#include "panel/SafeTypeConverter.h"

namespace veskar {

std::optional<qint64> SafeTypeConverter::parseInteger(const QString& text)
{
    return json::parseInteger(text);
}

std::optional<qint64> SafeTypeConverter::safeToInt(const Json* value)
{
    // Booleans are refused here, while lenientInt() counts them unless told otherwise.
    return json::lenientInteger(value, false);
}

std::optional<qint64> SafeTypeConverter::lenientInt(const Json* value, bool booleans)
{
    return json::lenientInteger(value, booleans);
}

QString SafeTypeConverter::textForm(const Json& value)
{
    return json::textForm(value);
}

std::optional<QString> SafeTypeConverter::safeToString(const Json* value)
{
    if (!value || value->is_null()) {
        return std::nullopt;
    }
    return textForm(*value);
}

std::optional<Json> SafeTypeConverter::safeToMap(const Json* value)
{
    if (!value || !value->is_object()) {
        return std::nullopt;
    }
    // The caller gets its own copy of the object, independent of the source document.
    return *value;
}

}  // namespace veskar
