/*
 * Turns requests into JSON lines for the core, checks its replies, and makes the ids that requests
 * carry.
 */
#include "proxycore/Action.h"

#include <QRandomGenerator>

#include <chrono>

namespace veskar {

std::string Action::toLine() const
{
    nlohmann::ordered_json line;
    line["method"] = std::string(actionSpec(method).name);
    line["data"] = data ? nlohmann::ordered_json(*data) : nlohmann::ordered_json(nullptr);
    line["default-value"] = defaultValue;
    line["id"] = id;
    // Line breaks inside strings are escaped, so a request stays on one line. Invalid UTF-8 is
    // replaced instead of making `dump` throw.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

ActionResult ActionResult::fromJson(nlohmann::json object)
{
    if (!object.is_object()) {
        throw CoreProtocolError("reply is not an object");
    }
    const auto methodIt = object.find("method");
    if (methodIt == object.end() || !methodIt->is_string()) {
        throw CoreProtocolError("reply names no method");
    }
    const auto method = actionMethodFromName(methodIt->get_ref<const std::string&>());
    if (!method) {
        throw CoreProtocolError("reply names an unknown method: " + methodIt->get<std::string>());
    }
    ActionResult result;
    result.method = *method;
    if (const auto it = object.find("data"); it != object.end()) {
        // `object` is this function's own copy or a moved-in reply, so its data can be taken. A
        // reply without data leaves `data` null.
        result.data = std::move(*it);
    }
    // A null id counts as absent; a number or other type is an error.
    if (const auto it = object.find("id"); it != object.end() && !it->is_null()) {
        if (!it->is_string()) {
            throw CoreProtocolError("reply id is not text");
        }
        result.id = it->get<std::string>();
    }
    return result;
}

std::string makeRequestId(ActionMethod method)
{
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::string id(actionSpec(method).name);
    id += '#';
    id += std::to_string(micros);
    // The letters separate ids made for the same method within one microsecond.
    auto* random = QRandomGenerator::global();
    for (int i = 0; i < 8; ++i) {
        id += static_cast<char>('a' + random->bounded(26));
    }
    return id;
}

}  // namespace veskar
