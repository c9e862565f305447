#pragma once

#include "model/StringMap.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace veskar {

using OrderedJson = nlohmann::ordered_json;

/// A stored or reported record could not be read. The message names the record and the key
/// path that failed, for example `ClashConfig: "dns" > "enhanced-mode": unknown value "x"`.
class JsonReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reading helpers shared by the records. They work on both nlohmann::json and
/// nlohmann::ordered_json (large core replies are read as the former).
/// "Absent" means the key is missing or its value is null.
namespace json {

inline QString qstr(const std::string& s)
{
    return QString::fromStdString(s);
}
inline std::string str(const QString& s)
{
    return s.toStdString();
}

[[noreturn]] inline void fail(std::string_view key, std::string_view what)
{
    throw JsonReadError("\"" + std::string(key) + "\": " + std::string(what));
}

/// Runs `read` and prefixes any read error with the key (and the record name when given), so a
/// failure deep inside a nested record names the whole path.
template<class F> auto inKey(std::string_view key, F&& read) -> decltype(read())
{
    try {
        return read();
    } catch (const JsonReadError& e) {
        throw JsonReadError("\"" + std::string(key) + "\" > " + e.what());
    }
}

template<class F> auto inRecord(std::string_view record, F&& read) -> decltype(read())
{
    try {
        return read();
    } catch (const JsonReadError& e) {
        throw JsonReadError(std::string(record) + ": " + e.what());
    }
}

template<class J> void requireObject(const J& v, std::string_view record)
{
    if (!v.is_object()) {
        throw JsonReadError(std::string(record) + ": expected a JSON object");
    }
}

/// The value under `key`, or nullptr when it is missing or null.
template<class J> const J* field(const J& obj, std::string_view key)
{
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

/// Any JSON number, truncated towards zero; numbers beyond the 64-bit range are errors.
template<class J> qint64 toInt64(const J& v, std::string_view key)
{
    if (v.is_number_unsigned()) {
        const auto u = v.template get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
            fail(key, "number out of range");
        }
        return static_cast<qint64>(u);
    }
    if (v.is_number_integer()) {
        return v.template get<qint64>();
    }
    if (v.is_number_float()) {
        const double d = std::trunc(v.template get<double>());
        if (!std::isfinite(d) || d >= 9223372036854775807.0 || d < -9223372036854775807.0) {
            fail(key, "number out of range");
        }
        return static_cast<qint64>(d);
    }
    fail(key, "expected a number");
}

template<class J> int toInt32(const J& v, std::string_view key)
{
    const qint64 n = toInt64(v, key);
    if (n > std::numeric_limits<int>::max() || n < std::numeric_limits<int>::min()) {
        fail(key, "number out of range");
    }
    return static_cast<int>(n);
}

template<class J> QString toString(const J& v, std::string_view key)
{
    if (!v.is_string()) {
        fail(key, "expected a text");
    }
    return qstr(v.template get_ref<const std::string&>());
}

template<class J> bool toBool(const J& v, std::string_view key)
{
    if (!v.is_boolean()) {
        fail(key, "expected true or false");
    }
    return v.template get<bool>();
}

template<class J> double toDouble(const J& v, std::string_view key)
{
    if (!v.is_number()) {
        fail(key, "expected a number");
    }
    return v.template get<double>();
}

template<class J> QStringList toStringList(const J& v, std::string_view key)
{
    if (!v.is_array()) {
        fail(key, "expected a list");
    }
    QStringList out;
    out.reserve(static_cast<qsizetype>(v.size()));
    for (const auto& item : v) {
        if (!item.is_string()) {
            fail(key, "expected a list of texts");
        }
        out.append(qstr(item.template get_ref<const std::string&>()));
    }
    return out;
}

template<class J> QMap<QString, QString> toStringMap(const J& v, std::string_view key)
{
    if (!v.is_object()) {
        fail(key, "expected an object of texts");
    }
    QMap<QString, QString> out;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (!it.value().is_string()) {
            fail(key, "expected an object of texts");
        }
        out.insert(qstr(it.key()), qstr(it.value().template get_ref<const std::string&>()));
    }
    return out;
}

/// Like toStringMap, keeping the order the keys are written in.
template<class J> StringMap toOrderedStringMap(const J& v, std::string_view key)
{
    if (!v.is_object()) {
        fail(key, "expected an object of texts");
    }
    StringMap out;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (!it.value().is_string()) {
            fail(key, "expected an object of texts");
        }
        out.insert(qstr(it.key()), qstr(it.value().template get_ref<const std::string&>()));
    }
    return out;
}

template<class J> const J& toObject(const J& v, std::string_view key)
{
    if (!v.is_object()) {
        fail(key, "expected an object");
    }
    return v;
}

template<class J> const J& toList(const J& v, std::string_view key)
{
    if (!v.is_array()) {
        fail(key, "expected a list");
    }
    return v;
}

/// The panel's wording of a read error, which names the member alone: "member 'balance' is not
/// an integer".
[[noreturn]] inline void memberIsNot(std::string_view key, std::string_view expected)
{
    throw JsonReadError("member '" + std::string(key) + "' is not " + std::string(expected));
}

template<class J> const J& memberObject(const J& v, std::string_view key)
{
    if (!v.is_object()) {
        memberIsNot(key, "an object");
    }
    return v;
}

template<class J> const J& memberList(const J& v, std::string_view key)
{
    if (!v.is_array()) {
        memberIsNot(key, "a list");
    }
    return v;
}

// Tolerant conversions, which never fail: what cannot be read gives none.

/// An optional sign and decimal digits, with blanks around them; none for anything else and
/// beyond the 64-bit range.
std::optional<qint64> parseInteger(const QString& text);

/// Integer of any value: an integer; any other number truncated toward zero; a text holding an
/// integer; true 1 and false 0 when `booleans`; none for anything else, beyond the 64-bit range
/// and for an absent or null value.
template<class J> std::optional<qint64> lenientInteger(const J* value, bool booleans = true)
{
    if (!value || value->is_null()) {
        return std::nullopt;
    }
    if (value->is_boolean()) {
        return booleans ? std::optional<qint64>(value->template get<bool>() ? 1 : 0) : std::nullopt;
    }
    if (value->is_number_unsigned()) {
        const auto u = value->template get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())
            ? std::nullopt
            : std::optional<qint64>(static_cast<qint64>(u));
    }
    if (value->is_number_integer()) {
        return value->template get<qint64>();
    }
    if (value->is_number_float()) {
        const double d = value->template get<double>();
        if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) {
            return std::nullopt;
        }
        return static_cast<qint64>(std::trunc(d));
    }
    if (value->is_string()) {
        return parseInteger(qstr(value->template get_ref<const std::string&>()));
    }
    return std::nullopt;
}

/// The text form of any value: a text as itself, anything else as compact JSON.
template<class J> QString textForm(const J& value)
{
    if (value.is_string()) {
        return qstr(value.template get_ref<const std::string&>());
    }
    return qstr(value.dump(-1, ' ', false, J::error_handler_t::replace));
}

// Single fields of an object: the default (or nothing) when absent, an error on a wrong type.

template<class J> qint64 int64Or(const J& obj, std::string_view key, qint64 def)
{
    const J* v = field(obj, key);
    return v ? toInt64(*v, key) : def;
}
template<class J> std::optional<QString> optString(const J& obj, std::string_view key)
{
    const J* v = field(obj, key);
    return v ? std::optional<QString>(toString(*v, key)) : std::nullopt;
}

/// For a key whose value a record checks but does not keep: when the value is present (not
/// null), `read(value, key)` must succeed.
template<class J, class Read> void checkField(const J& object, std::string_view key, Read read)
{
    if (const J* v = field(object, key)) {
        read(*v, key);
    }
}

/// The value under `key`; an error naming the key when it is absent.
template<class J> const J& required(const J& obj, std::string_view key)
{
    const J* v = field(obj, key);
    if (!v) {
        fail(key, "missing");
    }
    return *v;
}

/// The result of a tolerant read: `fallback` when `read` fails in any way.
template<class T, class F> T orFallback(F read, const T& fallback)
{
    try {
        return read();
    } catch (const JsonReadError&) {
        return fallback;
    }
}

// Writing.

inline OrderedJson toJson(const QString& s)
{
    return s.toStdString();
}
inline OrderedJson toJson(const std::optional<QString>& s)
{
    return s ? OrderedJson(s->toStdString()) : OrderedJson(nullptr);
}
inline OrderedJson toJson(const QStringList& list)
{
    OrderedJson out = OrderedJson::array();
    for (const QString& s : list) {
        out.push_back(s.toStdString());
    }
    return out;
}
inline OrderedJson toJson(const StringMap& map)
{
    OrderedJson out = OrderedJson::object();
    for (const auto& [key, value] : map) {
        out[key.toStdString()] = value.toStdString();
    }
    return out;
}
inline OrderedJson toJson(const QMap<QString, QString>& map)
{
    OrderedJson out = OrderedJson::object();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        out[it.key().toStdString()] = it.value().toStdString();
    }
    return out;
}

}  // namespace json
}  // namespace veskar

/// Instantiates a record's templated reader for both JSON types.
#define VESKAR_JSON_READERS(Record)                                                                                    \
    template Record Record::fromJson<nlohmann::json>(const nlohmann::json&);                                           \
    template Record Record::fromJson<nlohmann::ordered_json>(const nlohmann::ordered_json&);
