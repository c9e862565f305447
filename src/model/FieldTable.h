#pragma once

#include "model/DateTimeText.h"
#include "model/Enums.h"
#include "model/Json.h"
#include "model/Nullable.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <concepts>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <type_traits>

// A record's field table lists each field once (its JSON key, the member, and how it is read
// when the member's type does not say it all) and drives the record's JSON reading, its JSON
// writing and its copy with changes. Equality stays the compiler's (`= default`).
//
//     constexpr auto kFields = json::fieldTable<Tun>("Tun",
//         json::field("enable", &Tun::enable, &Tun::Changes::enable),
//         json::field("stack", &Tun::stack, &Tun::Changes::stack), ...);
//
//     Tun Tun::fromJson(const J& object) { return kFields.read(object); }
//     OrderedJson Tun::toJson() const { return kFields.write(*this); }
//     Tun Tun::copyWith(const Changes& c) const { return kFields.copy(*this, c); }
//
// Reading: a key that is missing or null keeps the member's default (or fails for a required
// field); a present value is read by the field's own reader or else by the reading style for
// the member's type. Keys the table does not list are ignored. Writing: every written field in
// table order, nulls included.
namespace veskar::json {

template<class T> inline constexpr bool isOptional = false;
template<class T> inline constexpr bool isOptional<std::optional<T>> = true;
template<class T> inline constexpr bool isList = false;
template<class T> inline constexpr bool isList<QList<T>> = true;
template<class T> inline constexpr bool isSet = false;
template<class T> inline constexpr bool isSet<std::set<T>> = true;

/// A nested record: it reads and writes itself.
template<class T, class J>
concept ReadsItself = requires(const J& v)
{
    {
        T::fromJson(v)
        } -> std::same_as<T>;
};
template<class T>
concept WritesItself = requires(const T& record)
{
    {
        record.toJson()
        } -> std::same_as<OrderedJson>;
};

// Reading styles: how a present value becomes the member's type, and how a missing required
// key, a record that is no object and a value of the wrong type are reported.

/// The stored records and the core's reports: every value must have its JSON type; any
/// number is taken as an integer by truncation; nested records read themselves. Errors name
/// the record and the key path: `Config: "appSetting" > AppSettingProps: "autoRun": expected
/// true or false`.
struct Strict {
    template<class T, class J> static T read(const J& v, std::string_view key, bool = true)
    {
        if constexpr (std::is_same_v<T, bool>) {
            return toBool(v, key);
        } else if constexpr (std::is_same_v<T, int>) {
            return toInt32(v, key);
        } else if constexpr (std::is_same_v<T, qint64>) {
            return toInt64(v, key);
        } else if constexpr (std::is_same_v<T, double>) {
            return toDouble(v, key);
        } else if constexpr (std::is_same_v<T, QString>) {
            return toString(v, key);
        } else if constexpr (std::is_same_v<T, QStringList>) {
            return toStringList(v, key);
        } else if constexpr (std::is_same_v<T, QMap<QString, QString>>) {
            return toStringMap(v, key);
        } else if constexpr (std::is_same_v<T, StringMap>) {
            return toOrderedStringMap(v, key);
        } else if constexpr (std::is_same_v<T, QDateTime>) {
            return toDateTime(v, key);
        } else if constexpr (std::is_enum_v<T>) {
            return toEnum<T>(v, key);
        } else if constexpr (isOptional<T>) {
            return T(read<typename T::value_type>(v, key));
        } else if constexpr (isSet<T>) {
            const auto items = read<QList<typename T::value_type>>(v, key);
            return T(items.begin(), items.end());
        } else if constexpr (isList<T>) {
            QList<typename T::value_type> out;
            out.reserve(static_cast<qsizetype>(toList(v, key).size()));
            for (const auto& item : v) {
                out.append(read<typename T::value_type>(item, key));
            }
            return out;
        } else {
            static_assert(ReadsItself<T, J>, "no strict reading for this member type");
            return inKey(key, [&] { return T::fromJson(v); });
        }
    }
    template<class T> static void missing(std::string_view key) { fail(key, "missing"); }
    template<class J, class F> static void record(std::string_view name, const J& object, F readFields)
    {
        inRecord(name, [&] {
            requireObject(object, name);
            readFields();
        });
    }
};

/// The panel's strict records: every value must have its JSON type, an integer must be a JSON
/// integer (or, with `anyNumber`, any number, truncated); a member that is not required may
/// also be null. Errors name the member alone: `member 'balance' is not an integer in the
/// 64-bit range`.
template<bool anyNumber> struct PanelChecked {
    template<class T, class J> static T read(const J& v, std::string_view key, bool required)
    {
        const auto expect = [&](bool ok, std::string_view what) {
            if (!ok) {
                memberIsNot(key, std::string(what) + (required ? "" : " or null"));
            }
        };
        if constexpr (std::is_same_v<T, qint64> || std::is_same_v<T, std::optional<qint64>>) {
            if constexpr (anyNumber) {
                const auto n = v.is_number() ? lenientInteger(&v, false) : std::nullopt;
                expect(n.has_value(), "a number");
                return *n;
            } else {
                const auto n = v.is_number_integer() ? lenientInteger(&v, false) : std::nullopt;
                expect(n.has_value(), "an integer in the 64-bit range");
                return *n;
            }
        } else if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, std::optional<QString>>) {
            expect(v.is_string(), "a text");
            return qstr(v.template get_ref<const std::string&>());
        } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::optional<bool>>) {
            expect(v.is_boolean(), "a boolean");
            return v.template get<bool>();
        } else if constexpr (std::is_same_v<T, QStringList>) {
            QStringList out;
            for (const auto& item : memberList(v, key)) {
                if (!item.is_string()) {
                    memberIsNot(key, "a list of texts");
                }
                out.append(qstr(item.template get_ref<const std::string&>()));
            }
            return out;
        } else if constexpr (isList<T>) {
            T out;
            for (const auto& item : memberList(v, key)) {
                out.append(T::value_type::fromJson(item));
            }
            return out;
        } else {
            static_assert(ReadsItself<T, J>, "no checked reading for this member type");
            return T::fromJson(memberObject(v, key));
        }
    }
    template<class T> static void missing(std::string_view key)
    {
        if constexpr (std::is_same_v<T, qint64>) {
            memberIsNot(key, anyNumber ? "a number" : "an integer");
        } else if constexpr (std::is_same_v<T, QString>) {
            memberIsNot(key, "a text");
        } else if constexpr (isList<T>) {
            memberIsNot(key, "a list");
        } else {
            memberIsNot(key, "an object");
        }
    }
    template<class J, class F> static void record(std::string_view name, const J& object, F readFields)
    {
        memberObject(object, name);
        readFields();
    }
};
using PanelStrict = PanelChecked<false>;
/// As `PanelStrict`, but any number is an integer (truncated).
using PanelNumbers = PanelChecked<true>;

/// The panel's tolerant records: an integer is a lenient integer (true 1, false 0), a text is
/// the value's text form; what cannot be read gives none, or zero and the empty text, and a
/// missing key is never an error.
template<bool booleans> struct Tolerant {
    template<class T, class J> static T read(const J& v, std::string_view, bool)
    {
        if constexpr (std::is_same_v<T, qint64>) {
            return lenientInteger(&v, booleans).value_or(0);
        } else if constexpr (std::is_same_v<T, std::optional<qint64>>) {
            return lenientInteger(&v, booleans);
        } else {
            static_assert(std::is_same_v<T, QString> || std::is_same_v<T, std::optional<QString>>,
                "no tolerant reading for this member type");
            return textForm(v);
        }
    }
    template<class T> static void missing(std::string_view) { }
    template<class J, class F> static void record(std::string_view name, const J& object, F readFields)
    {
        memberObject(object, name);
        readFields();
    }
};
using Lenient = Tolerant<true>;
/// As `Lenient`, but true and false are no integers.
using Plain = Tolerant<false>;

// Writing by type.

template<class T> OrderedJson write(const T& value)
{
    if constexpr (std::is_arithmetic_v<T>) {
        return value;
    } else if constexpr (std::is_same_v<T, QString>) {
        return value.toStdString();
    } else if constexpr (std::is_same_v<T, QMap<QString, QString>> || std::is_same_v<T, StringMap>) {
        return toJson(value);
    } else if constexpr (std::is_same_v<T, QDateTime> || std::is_same_v<T, PreciseDateTime>) {
        return toJson(DateTimeText::format(value));
    } else if constexpr (std::is_same_v<T, OrderedJson>) {
        return value;
    } else if constexpr (std::is_enum_v<T>) {
        return storedText(value);
    } else if constexpr (isOptional<T>) {
        return value ? write(*value) : OrderedJson(nullptr);
    } else if constexpr (isList<T> || isSet<T>) {
        OrderedJson out = OrderedJson::array();
        for (const auto& item : value) {
            out.push_back(write(item));
        }
        return out;
    } else {
        static_assert(WritesItself<T>, "no writing for this member type");
        return value.toJson();
    }
}

// Copy with changes: `std::optional<T>` for a field that cannot be null (null keeps the old
// value), `NullableChange<T>` for one that can.

template<class T> T applyChange(const std::optional<T>& change, const T& old)
{
    return changed(change, old);
}
template<class T> std::optional<T> applyChange(const NullableChange<T>& change, const std::optional<T>& old)
{
    return change.applyTo(old);
}

// Tolerant nested records.

/// The record read from `object`, or `fallback` when `object` is absent or null or the reading
/// fails in any way.
template<class R, class J> R tolerantRecord(const J* object, const R& fallback = R{})
{
    if (!object || object->is_null()) {
        return fallback;
    }
    return orFallback([&] { return R::fromJson(*object); }, fallback);
}

/// Reader of a nested record that must be an object, but gives the built-in record (`R{}`) as a
/// whole on any failure inside it: a bad value discards the good ones beside it.
template<class R> struct OrBuiltIn {
    template<class J> R operator()(const J& v, std::string_view key) const
    {
        return tolerantRecord<R>(&toObject(v, key));
    }
};
template<class R> inline constexpr OrBuiltIn<R> orBuiltIn{};

/// Checks the value under `key`, which the record does not keep, as a field of type `T` is read
/// in the given style.
template<class T, class Style, class J> void check(const J& object, std::string_view key, bool required = false)
{
    if (const J* v = field(object, key)) {
        (void)Style::template read<T>(*v, key, required);
    } else if (required) {
        Style::template missing<T>(key);
    }
}

/// A field's reader or writer that is chosen by its type.
struct ByType { };
/// A field that the table does not read (the record's own code does) or does not write.
struct Skipped { };
/// A field without a copy-with change.
struct NoChange { };

/// One field of a record: its key, the member, its change in the record's `Changes`, and how it
/// is read and written when not by its type.
template<class R, class T, class Change = NoChange, class Read = ByType, class Write = ByType> struct Field {
    std::string_view key;
    T R::*member;
    Change change{};
    Read reader{};
    Write writer{};
    bool required = false;

    /// A missing or null key fails the reading (unless the style is tolerant) instead of
    /// keeping the default.
    constexpr Field isRequired() const
    {
        Field f = *this;
        f.required = true;
        return f;
    }
    /// `read(value, key)` gives the member from a present value.
    template<class F> constexpr Field<R, T, Change, F, Write> readWith(F read) const
    {
        return {key, member, change, read, writer, required};
    }
    /// `write(member)` gives the JSON value.
    template<class F> constexpr Field<R, T, Change, Read, F> writeWith(F write) const
    {
        return {key, member, change, reader, write, required};
    }
    /// Read by the record's own code, written here.
    constexpr auto notRead() const { return readWith(Skipped{}); }
    /// Read, never written.
    constexpr auto notWritten() const { return writeWith(Skipped{}); }

    template<class Style, class J> void readInto(const J& object, R& out) const
    {
        if constexpr (!std::is_same_v<Read, Skipped>) {
            const J* v = json::field(object, key);
            if (!v) {
                if (required) {
                    Style::template missing<T>(key);
                }
            } else if constexpr (std::is_same_v<Read, ByType>) {
                out.*member = Style::template read<T>(*v, key, required);
            } else {
                out.*member = reader(*v, key);
            }
        }
    }
    void writeInto(const R& record, OrderedJson& out) const
    {
        if constexpr (std::is_same_v<Write, ByType>) {
            out[std::string(key)] = write(record.*member);
        } else if constexpr (!std::is_same_v<Write, Skipped>) {
            out[std::string(key)] = writer(record.*member);
        }
    }
    template<class Changes> void changeInto(const Changes& changes, R& out) const
    {
        if constexpr (!std::is_same_v<Change, NoChange>) {
            out.*member = applyChange(changes.*change, out.*member);
        }
    }
};

/// A field read and written under `key`.
template<class R, class T> constexpr Field<R, T> field(std::string_view key, T R::*member)
{
    return {key, member};
}
/// A field with its change in the record's `Changes`.
template<class R, class T, class Changes, class C>
constexpr Field<R, T, C Changes::*> field(std::string_view key, T R::*member, C Changes::*change)
{
    return {key, member, change};
}

/// A field held in memory only: copy-with knows it, JSON does not.
template<class R, class T, class Changes, class C> constexpr auto inMemory(T R::*member, C Changes::*change)
{
    return Field<R, T, C Changes::*>{{}, member, change}.notRead().notWritten();
}

/// Fields of a smaller record that the JSON holds flat in the enclosing object (a plan's eight
/// prices among its other keys).
template<class R, class Part, class PartFields> struct Inlined {
    Part R::*member;
    PartFields fields;

    template<class Style, class J> void readInto(const J& object, R& out) const
    {
        std::apply([&](const auto&... f) { (f.template readInto<Style>(object, out.*member), ...); }, fields);
    }
    void writeInto(const R& record, OrderedJson& out) const
    {
        std::apply([&](const auto&... f) { (f.writeInto(record.*member, out), ...); }, fields);
    }
    template<class Changes> void changeInto(const Changes&, R&) const { }
};

/// The fields of a record, in the order they are written, and its name for read errors.
template<class R, class... Fields> class FieldTable {
public:
    constexpr FieldTable(std::string_view name, Fields... fields) : m_name(name), m_fields(fields...) { }

    /// The record read from the JSON object `object` in the given style; absent keys keep the
    /// values of `start`. A failure is worded by the style, with `name` as the record's name.
    template<class Style = Strict, class J> R read(const J& object, R start = R{}) const
    {
        Style::record(m_name, object, [&] { readInto<Style>(object, start); });
        return start;
    }
    /// Reads the fields of `object` into `out`; a value that is no object has none.
    template<class Style = Strict, class J> void readInto(const J& object, R& out) const
    {
        std::apply([&](const auto&... f) { (f.template readInto<Style>(object, out), ...); }, m_fields);
    }
    OrderedJson write(const R& record) const
    {
        OrderedJson out = OrderedJson::object();
        std::apply([&](const auto&... f) { (f.writeInto(record, out), ...); }, m_fields);
        return out;
    }
    template<class Changes> R copy(const R& record, const Changes& changes) const
    {
        R out = record;
        std::apply([&](const auto&... f) { (f.changeInto(changes, out), ...); }, m_fields);
        return out;
    }
    /// These fields held flat in an enclosing record's object, under that record's `member`.
    template<class Outer> constexpr Inlined<Outer, R, std::tuple<Fields...>> inlinedAs(R Outer::*member) const
    {
        return {member, m_fields};
    }

private:
    std::string_view m_name;
    std::tuple<Fields...> m_fields;
};

template<class R, class... Fields>
constexpr FieldTable<R, Fields...> fieldTable(std::string_view name, Fields... fields)
{
    return {name, fields...};
}

}  // namespace veskar::json
