#pragma once

#include "panel/PanelJson.h"
#include "panel/SafeTypeConverter.h"

namespace veskar::reading {

// Strict readings: a member of the wrong JSON type makes the whole record fail.

[[noreturn]] inline void wrongType(const char* key, const char* expected)
{
    throw RecordError(std::string("member '") + key + "' is not " + expected);
}

inline const Json& requireObject(const Json& value, const char* what)
{
    if (!value.is_object()) {
        wrongType(what, "an object");
    }
    return value;
}

/// A JSON number; a fraction is dropped.
inline std::optional<qint64> numberValue(const Json& v)
{
    if (!v.is_number()) {
        return std::nullopt;
    }
    return SafeTypeConverter::safeToInt(&v);
}

/// A JSON integer that fits 64 bits; one beyond that range is no readable value.
inline qint64 integerIn(const Json& v, const char* key, const char* expected)
{
    const auto n = v.is_number_integer() ? SafeTypeConverter::safeToInt(&v) : std::nullopt;
    if (!n) {
        wrongType(key, expected);
    }
    return *n;
}

inline qint64 requiredInteger(const Json& o, const char* key)
{
    const Json* v = json::field(o, key);
    if (!v) {
        wrongType(key, "an integer");
    }
    return integerIn(*v, key, "an integer in the 64-bit range");
}

inline qint64 requiredNumber(const Json& o, const char* key)
{
    const Json* v = json::field(o, key);
    auto n = v ? numberValue(*v) : std::nullopt;
    if (!n) {
        wrongType(key, "a number");
    }
    return *n;
}

inline QString requiredText(const Json& o, const char* key)
{
    const Json* v = json::field(o, key);
    if (!v || !v->is_string()) {
        wrongType(key, "a text");
    }
    return json::qstr(v->get<std::string>());
}

/// A number or null (or missing); any other kind fails.
inline std::optional<qint64> numberOrNull(const Json& o, const char* key)
{
    const Json* v = json::field(o, key);
    if (!v) {
        return std::nullopt;
    }
    auto n = numberValue(*v);
    if (!n) {
        wrongType(key, "a number or null");
    }
    return n;
}

/// An integer or null (or missing); any other kind fails.
inline std::optional<qint64> integerOrNull(const Json& o, const char* key)
{
    const Json* v = json::field(o, key);
    if (!v) {
        return std::nullopt;
    }
    return integerIn(*v, key, "an integer in the 64-bit range or null");
}

inline std::optional<QString> textOrNull(const Json& o, const char* key)
{
    const Json* v = json::field(o, key);
    if (!v) {
        return std::nullopt;
    }
    if (!v->is_string()) {
        wrongType(key, "a text or null");
    }
    return json::qstr(v->get<std::string>());
}

inline std::optional<bool> boolOrNull(const Json& o, const char* key)
{
    const Json* v = json::field(o, key);
    if (!v) {
        return std::nullopt;
    }
    if (!v->is_boolean()) {
        wrongType(key, "a boolean or null");
    }
    return v->get<bool>();
}

/// The list under `key`; a missing member or any other kind fails.
inline const Json& requiredList(const Json& o, const char* key)
{
    const Json* v = json::field(o, key);
    if (!v || !v->is_array()) {
        wrongType(key, "a list");
    }
    return *v;
}

/// The list under `key`, or none when it is missing or null; any other kind fails.
inline const Json* listOrNull(const Json& o, const char* key)
{
    const Json* v = json::field(o, key);
    if (v && !v->is_array()) {
        wrongType(key, "a list");
    }
    return v;
}

inline void requireObjectOrNull(const Json& o, const char* key)
{
    const Json* v = json::field(o, key);
    if (v && !v->is_object()) {
        wrongType(key, "an object");
    }
}

inline std::optional<qint64> lenient(const Json& o, const char* key) { return SafeTypeConverter::lenientInt(json::field(o, key)); }
inline std::optional<qint64> plain(const Json& o, const char* key) { return SafeTypeConverter::lenientInt(json::field(o, key), false); }
inline std::optional<QString> textForm(const Json& o, const char* key) { return SafeTypeConverter::safeToString(json::field(o, key)); }

/// The eight prices of a plan record, each read by `read(object, key)`.
template<typename Record, typename Read>
void readPrices(Record& r, const Json& o, Read read)
{
    r.monthPrice = read(o, "month_price");
    r.quarterPrice = read(o, "quarter_price");
    r.halfYearPrice = read(o, "half_year_price");
    r.yearPrice = read(o, "year_price");
    r.twoYearPrice = read(o, "two_year_price");
    r.threeYearPrice = read(o, "three_year_price");
    r.onetimePrice = read(o, "onetime_price");
    r.resetPrice = read(o, "reset_price");
}

/// The panel's list envelope {"data": [...]} around records that write themselves.
template<class Record> Json dataListToJson(const QList<Record>& records)
{
    Json o = Json::object();
    o["data"] = json::listToJson(records);
    return o;
}

}  // namespace veskar::reading
