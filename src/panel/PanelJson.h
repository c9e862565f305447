#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

namespace veskar {

/// The panel's JSON: member order is kept as the peer wrote it.
using Json = nlohmann::ordered_json;

/// A record could not be read because a member has the wrong JSON type.
class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline QString jsonText(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
inline std::string toStd(const QString& s) { return s.toStdString(); }

/// The member when the object holds it and it is not null.
inline const Json* member(const Json& object, const char* key)
{
    if (!object.is_object()) {
        return nullptr;
    }
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

/// Compact JSON with non-ASCII written as UTF-8.
inline std::string compactJson(const Json& value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::strict);
}

}  // namespace veskar
