#pragma once

#include "proxycore/ActionMethod.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>

namespace veskar {

/// A line from the core that is not a valid reply.
class CoreProtocolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One request line to the core.
struct Action {
    ActionMethod method = ActionMethod::message;
    /// Structured payloads travel as JSON text inside this string.
    std::optional<std::string> data;
    nlohmann::ordered_json defaultValue;
    std::string id;

    /// Compact JSON with the keys in protocol order, non-ASCII as UTF-8, no line end.
    std::string toLine() const;
    bool operator==(const Action&) const = default;
};

/// One reply line from the core.
struct ActionResult {
    ActionMethod method = ActionMethod::message;
    nlohmann::json data;
    std::optional<std::string> id;

    /// Reads a reply object; throws CoreProtocolError for an unknown method or a non-text id.
    /// The data is moved out of a reply handed over whole (large replies are not copied).
    static ActionResult fromJson(nlohmann::json object);
};

/// The method name, "#", the time in microseconds since the epoch and eight random lower-case
/// letters.
std::string makeRequestId(ActionMethod method);

}  // namespace veskar
