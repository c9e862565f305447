#pragma once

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

inline QString qstr(const std::string& s) { return QString::fromStdString(s); }
inline std::string str(const QString& s) { return s.toStdString(); }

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

// Optional fields: the default (or nothing) when absent, an error on a wrong type.

template<class J> qint64 int64Or(const J& obj, std::string_view key, qint64 def)
{
    const J* v = field(obj, key);
    return v ? toInt64(*v, key) : def;
}
template<class J> int intOr(const J& obj, std::string_view key, int def)
{
    const J* v = field(obj, key);
    return v ? toInt32(*v, key) : def;
}
template<class J> bool boolOr(const J& obj, std::string_view key, bool def)
{
    const J* v = field(obj, key);
    return v ? toBool(*v, key) : def;
}
template<class J> double doubleOr(const J& obj, std::string_view key, double def)
{
    const J* v = field(obj, key);
    return v ? toDouble(*v, key) : def;
}
template<class J> QString stringOr(const J& obj, std::string_view key, const QString& def)
{
    const J* v = field(obj, key);
    return v ? toString(*v, key) : def;
}
template<class J>
QStringList stringListOr(const J& obj, std::string_view key, const QStringList& def)
{
    const J* v = field(obj, key);
    return v ? toStringList(*v, key) : def;
}
template<class J>
QMap<QString, QString> stringMapOr(const J& obj, std::string_view key,
    const QMap<QString, QString>& def)
{
    const J* v = field(obj, key);
    return v ? toStringMap(*v, key) : def;
}
template<class J> std::optional<QString> optString(const J& obj, std::string_view key)
{
    const J* v = field(obj, key);
    return v ? std::optional<QString>(toString(*v, key)) : std::nullopt;
}
template<class J> std::optional<qint64> optInt64(const J& obj, std::string_view key)
{
    const J* v = field(obj, key);
    return v ? std::optional<qint64>(toInt64(*v, key)) : std::nullopt;
}
template<class J> std::optional<int> optInt(const J& obj, std::string_view key)
{
    const J* v = field(obj, key);
    return v ? std::optional<int>(toInt32(*v, key)) : std::nullopt;
}
template<class J> std::optional<bool> optBool(const J& obj, std::string_view key)
{
    const J* v = field(obj, key);
    return v ? std::optional<bool>(toBool(*v, key)) : std::nullopt;
}
template<class J> std::optional<double> optDouble(const J& obj, std::string_view key)
{
    const J* v = field(obj, key);
    return v ? std::optional<double>(toDouble(*v, key)) : std::nullopt;
}
template<class J> std::optional<QStringList> optStringList(const J& obj, std::string_view key)
{
    const J* v = field(obj, key);
    return v ? std::optional<QStringList>(toStringList(*v, key)) : std::nullopt;
}

// Required fields: an error naming the key when absent.

template<class J> const J& required(const J& obj, std::string_view key)
{
    const J* v = field(obj, key);
    if (!v) {
        fail(key, "missing");
    }
    return *v;
}
template<class J> QString requiredString(const J& obj, std::string_view key)
{
    return toString(required(obj, key), key);
}
template<class J> qint64 requiredInt64(const J& obj, std::string_view key)
{
    return toInt64(required(obj, key), key);
}

/// A list of records under `key` (absent: empty), each item read by `read`; a failing item
/// fails naming the key.
template<class J, class F> auto listOf(const J& obj, std::string_view key, F read)
    -> QList<std::decay_t<decltype(read(obj))>>
{
    QList<std::decay_t<decltype(read(obj))>> out;
    const J* list = field(obj, key);
    if (!list) {
        return out;
    }
    if (!list->is_array()) {
        fail(key, "expected a list");
    }
    out.reserve(static_cast<qsizetype>(list->size()));
    for (const auto& item : *list) {
        out.append(inKey(key, [&] { return read(item); }));
    }
    return out;
}

/// The record under `key` read by `read`, or nothing when it is absent; a failing read fails
/// naming the key.
template<class J, class F> auto optRecord(const J& obj, std::string_view key, F read)
    -> std::optional<std::decay_t<decltype(read(obj))>>
{
    const J* v = field(obj, key);
    if (!v) {
        return std::nullopt;
    }
    return inKey(key, [&] { return read(*v); });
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

inline OrderedJson toJson(const QString& s) { return s.toStdString(); }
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
inline OrderedJson toJson(const std::optional<QStringList>& list)
{
    return list ? toJson(*list) : OrderedJson(nullptr);
}
inline OrderedJson toJson(const std::set<QString>& set)
{
    OrderedJson out = OrderedJson::array();
    for (const QString& s : set) {
        out.push_back(s.toStdString());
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
template<class T> OrderedJson toJson(const std::optional<T>& v)
{
    return v ? OrderedJson(*v) : OrderedJson(nullptr);
}
/// A list of records, each written by its own `toJson()`.
template<class T> OrderedJson listToJson(const QList<T>& records)
{
    OrderedJson out = OrderedJson::array();
    for (const T& record : records) {
        out.push_back(record.toJson());
    }
    return out;
}

}  // namespace json
}  // namespace veskar

/// Instantiates a record's templated reader for both JSON types.
#define VESKAR_JSON_READERS(Record)                                                            \
    template Record Record::fromJson<nlohmann::json>(const nlohmann::json&);                   \
    template Record Record::fromJson<nlohmann::ordered_json>(const nlohmann::ordered_json&);
