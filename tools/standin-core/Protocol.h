#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace veskar::standin {

/// How the application decodes the data of a reply, by the reply's method.
enum class ReplyKind { text, boolean, any, event };

/// The kind of a method of the action protocol; none for a name the protocol does not have.
std::optional<ReplyKind> replyKind(const std::string& method);

/// A reply line's object: {"method", "data", "id"}.
nlohmann::ordered_json makeReply(const std::string& method, nlohmann::json data, const nlohmann::json& id);
/// An event: a reply of the method "message" whose data is the event's JSON text and whose id is null.
nlohmann::ordered_json makeEvent(const std::string& appMessage);
/// Compact JSON text, non-ASCII written as UTF-8; invalid UTF-8 is replaced, never thrown on.
std::string encode(const nlohmann::ordered_json& value);
std::string encode(const nlohmann::json& value);

}  // namespace veskar::standin
