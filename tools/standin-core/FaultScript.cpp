/*
 * Turns a JSON fault script into lookup tables and answers questions about them while requests are
 * served. Text comes in through fromEnvironment and load and ends in fromJson, which fills a fresh
 * object or throws, so a half-read script is not handed out. Afterwards the const queries pick
 * faults by method name, by event type and name, or by request count. The two static helpers work
 * on a reply or line passed to them and use no script state.
 */
#include "FaultScript.h"

#include "Protocol.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace veskar::standin {

FaultScript FaultScript::fromJson(const nlohmann::json& script)
{
    // This comes first because load accepts any valid JSON, such as an array or a number, and
    // leaves the shape to be judged here.
    if (!script.is_object())
        throw std::runtime_error("a fault script must be a JSON object");
    FaultScript faults;
    try {
        if (auto methods = script.find("methods"); methods != script.end()) {
            for (const auto& [method, settings] : methods->items()) {
                MethodFault fault;
                fault.delay = std::chrono::milliseconds(settings.value("delay-ms", 0));
                fault.noReply = settings.value("no-reply", false);
                fault.wrongType = settings.value("wrong-type", false);
                fault.splitUtf8 = settings.value("split-utf8", false);
                faults.m_methods[method] = fault;
            }
        }
        if (auto events = script.find("events"); events != script.end()) {
            for (const auto& event : *events) {
                int after = event.at("after-requests").get<int>();
                // The message is encoded on its own and the result is wrapped and encoded again,
                // because an event carries its data as JSON text inside the outer JSON. eventDelay
                // undoes the same two layers.
                if (event.contains("message"))
                    faults.m_lines.emplace(after, encode(makeEvent(encode(event.at("message")))));
                else
                    faults.m_lines.emplace(after, event.at("line").get<std::string>());
            }
        }
        if (auto delays = script.find("event-delays"); delays != script.end()) {
            for (const auto& entry : *delays) {
                EventDelay delay;
                delay.type = entry.at("type").get<std::string>();
                // Without a name the optional stays unset, and eventDelay then matches every event
                // of the type.
                if (entry.contains("name"))
                    delay.name = entry.at("name").get<std::string>();
                delay.delay = std::chrono::milliseconds(entry.at("delay-ms").get<int>());
                faults.m_eventDelays.push_back(std::move(delay));
            }
        }
        // These fallbacks repeat the initialisers in the class. Those hold only for a
        // default-constructed object, so a changed default must be changed in both places.
        faults.m_exitAfter = script.value("exit-after-requests", 0);
        faults.m_exitCode = script.value("exit-code", 3);
        faults.m_disconnectAfter = script.value("disconnect-after-requests", 0);
        faults.m_splitPause = std::chrono::milliseconds(script.value("split-pause-ms", 20));
        if (auto load = script.find("load"); load != script.end()) {
            faults.m_load.logLinesPerSecond = load->value("log-lines-per-second", 0);
            faults.m_load.requestsPerSecond = load->value("requests-per-second", 0);
            faults.m_load.openConnections = load->value("open-connections", 0);
            if (faults.m_load.logLinesPerSecond < 0 || faults.m_load.requestsPerSecond < 0 ||
                faults.m_load.openConnections < 0)
                throw std::runtime_error("a load cannot be negative");
        }
    } catch (const nlohmann::json::exception& error) {
        // Missing keys and wrong types arrive here as JSON exceptions and become the runtime_error
        // that callers are promised. The negative load error is already one and passes through
        // untouched.
        throw std::runtime_error(std::string("malformed fault script: ") + error.what());
    }
    return faults;
}

FaultScript FaultScript::load(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read the fault script " + path);
    // With exceptions switched off, bad text gives a discarded value, so the error can name the
    // file.
    auto script = nlohmann::json::parse(in, nullptr, false);
    if (script.is_discarded())
        throw std::runtime_error("the fault script " + path + " is not JSON");
    return fromJson(script);
}

std::optional<FaultScript> FaultScript::fromEnvironment()
{
    const char* path = std::getenv(kEnvironmentVariable);
    // A path that is set but cannot be read or parsed makes load throw; it does not count as
    // having no script.
    if (!path || !*path)
        return std::nullopt;
    return load(path);
}

const FaultScript::MethodFault* FaultScript::forMethod(const std::string& method) const
{
    // The pointer leads into m_methods, so it lives no longer than this object. Null means the
    // method has no fault.
    auto it = m_methods.find(method);
    return it == m_methods.end() ? nullptr : &it->second;
}

std::chrono::milliseconds FaultScript::eventDelay(const nlohmann::ordered_json& reply) const
{
    if (m_eventDelays.empty())
        return {};
    const std::string method = reply.value("method", std::string());
    if (method != "message" && method != "asyncTestDelay")
        return {};
    const auto& data = reply["data"];
    // Data that is not a string, or whose text is not a JSON object, ends in no delay instead of
    // an exception.
    auto inner = nlohmann::json::parse(data.is_string() ? data.get<std::string>() : std::string(), nullptr, false);
    if (!inner.is_object())
        return {};
    // The reply of a delay test has no type of its own, so it counts as "delay" with the whole
    // object as payload. An event names its type and keeps its payload one level deeper.
    std::string type = "delay";
    nlohmann::json payload = inner;
    if (method == "message") {
        type = inner.value("type", std::string());
        payload = inner.value("data", nlohmann::json());
    }
    std::string name;
    if (payload.is_string())
        name = payload.get<std::string>();
    else if (payload.is_object() && payload.contains("name") && payload["name"].is_string())
        name = payload["name"].get<std::string>();
    std::chrono::milliseconds longest{0};
    for (const auto& entry : m_eventDelays) {
        // Matching delays do not add up. With "loaded" at 100 ms for all names and 300 ms for
        // "sub", the event for "sub" waits 300 ms and other loaded events 100 ms.
        if (entry.type == type && (!entry.name || *entry.name == name))
            longest = std::max(longest, entry.delay);
    }
    return longest;
}

std::vector<std::string> FaultScript::linesAfter(int count) const
{
    std::vector<std::string> lines;
    // A multimap keeps equal keys in insertion order, so lines for the same count come out in
    // script order.
    auto [begin, end] = m_lines.equal_range(count);
    for (auto it = begin; it != end; ++it)
        lines.push_back(it->second);
    return lines;
}

nlohmann::ordered_json FaultScript::withWrongType(const nlohmann::ordered_json& reply)
{
    nlohmann::ordered_json wrong = reply;
    // Each kind gets a different JSON type than its own: text for a boolean, an object for text or
    // an event, an array for the rest. The other fields of the reply stay as they are.
    auto kind = replyKind(reply.value("method", std::string()));
    if (kind == ReplyKind::boolean)
        wrong["data"] = "true";
    else if (kind == ReplyKind::text || kind == ReplyKind::event)
        wrong["data"] = nlohmann::ordered_json{{"unexpected", true}};
    else
        wrong["data"] = nlohmann::ordered_json::array({1, 2, 3});
    return wrong;
}

std::pair<std::string, std::string> FaultScript::splitInsideCharacter(const std::string& line)
{
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Only the lead byte of a multi-byte character has both top bits set. For the bytes 61 C3
        // A9 the match is at index 1, giving 61 C3 and A9.
        if ((static_cast<unsigned char>(line[i]) & 0xC0) == 0xC0)
            return {line.substr(0, i + 1), line.substr(i + 1)};
    }
    return {line.substr(0, line.size() / 2), line.substr(line.size() / 2)};
}

}  // namespace veskar::standin
