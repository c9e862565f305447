#include "panel/SafeTypeConverter.h"

#include <cmath>
#include <limits>

namespace veskar {

std::optional<qint64> SafeTypeConverter::parseInteger(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return std::nullopt;
    }
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        const bool sign = i == 0 && (c == u'-' || c == u'+') && t.size() > 1;
        if (!sign && (c < u'0' || c > u'9')) {
            return std::nullopt;
        }
    }
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

static std::optional<qint64> truncated(double d)
{
    if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) {
        return std::nullopt;
    }
    return static_cast<qint64>(std::trunc(d));
}

std::optional<qint64> SafeTypeConverter::safeToInt(const Json* value)
{
    if (!value || value->is_null()) {
        return std::nullopt;
    }
    if (value->is_number_unsigned()) {
        const auto u = value->get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return qint64(u);
    }
    if (value->is_number_integer()) {
        return value->get<qint64>();
    }
    if (value->is_number_float()) {
        return truncated(value->get<double>());
    }
    if (value->is_string()) {
        return parseInteger(json::qstr(value->get<std::string>()));
    }
    return std::nullopt;
}

std::optional<qint64> SafeTypeConverter::lenientInt(const Json* value, bool booleans)
{
    if (value && value->is_boolean()) {
        if (!booleans) {
            return std::nullopt;
        }
        return value->get<bool>() ? 1 : 0;
    }
    return safeToInt(value);
}

QString SafeTypeConverter::textForm(const Json& value)
{
    if (value.is_string()) {
        return json::qstr(value.get<std::string>());
    }
    return json::qstr(value.dump(-1, ' ', false, Json::error_handler_t::replace));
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
    return *value;
}

}  // namespace veskar
