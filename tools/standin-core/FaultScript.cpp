#include "FaultScript.h"

#include "Protocol.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace veskar::standin {

FaultScript FaultScript::fromJson(const nlohmann::json& script)
{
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
                if (event.contains("message"))
                    faults.m_lines.emplace(after, encode(makeEvent(encode(event.at("message")))));
                else
                    faults.m_lines.emplace(after, event.at("line").get<std::string>());
            }
        }
        faults.m_exitAfter = script.value("exit-after-requests", 0);
        faults.m_exitCode = script.value("exit-code", 3);
        faults.m_disconnectAfter = script.value("disconnect-after-requests", 0);
        faults.m_splitPause = std::chrono::milliseconds(script.value("split-pause-ms", 20));
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(std::string("malformed fault script: ") + error.what());
    }
    return faults;
}

FaultScript FaultScript::load(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read the fault script " + path);
    auto script = nlohmann::json::parse(in, nullptr, false);
    if (script.is_discarded())
        throw std::runtime_error("the fault script " + path + " is not JSON");
    return fromJson(script);
}

std::optional<FaultScript> FaultScript::fromEnvironment()
{
    const char* path = std::getenv(kEnvironmentVariable);
    if (!path || !*path)
        return std::nullopt;
    return load(path);
}

const FaultScript::MethodFault* FaultScript::forMethod(const std::string& method) const
{
    auto it = m_methods.find(method);
    return it == m_methods.end() ? nullptr : &it->second;
}

std::vector<std::string> FaultScript::linesAfter(int count) const
{
    std::vector<std::string> lines;
    auto [begin, end] = m_lines.equal_range(count);
    for (auto it = begin; it != end; ++it)
        lines.push_back(it->second);
    return lines;
}

nlohmann::ordered_json FaultScript::withWrongType(const nlohmann::ordered_json& reply)
{
    nlohmann::ordered_json wrong = reply;
    auto kind = replyKind(reply.value("method", std::string()));
    if (kind == ReplyKind::Bool)
        wrong["data"] = "true";
    else if (kind == ReplyKind::Text || kind == ReplyKind::Event)
        wrong["data"] = nlohmann::ordered_json {{"unexpected", true}};
    else
        wrong["data"] = nlohmann::ordered_json::array({1, 2, 3});
    return wrong;
}

std::pair<std::string, std::string> FaultScript::splitInsideCharacter(const std::string& line)
{
    for (std::size_t i = 0; i < line.size(); ++i) {
        if ((static_cast<unsigned char>(line[i]) & 0xC0) == 0xC0)
            return {line.substr(0, i + 1), line.substr(i + 1)};
    }
    return {line.substr(0, line.size() / 2), line.substr(line.size() / 2)};
}

}  // namespace veskar::standin
