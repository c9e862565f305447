/*
 * Turns log lines and events into JSON text for the application's sink, and writes log lines to
 * standard error as well. log() filters by level and then calls stream(), which repeats the filter
 * because it can also be called directly, and which needs streaming switched on. event() passes
 * neither check and needs just a sink.
 */
#include "CoreLog.h"

#include <array>
#include <iostream>
#include <nlohmann/json.hpp>

namespace veskar::standin {
namespace {

// Indexed by the numeric value of Level, so the order must match the enum.
constexpr std::array<const char*, 5> kLevelNames{"debug", "info", "warning", "error", "silent"};

}  // namespace

CoreLog::CoreLog(EventSink sink) : m_sink(std::move(sink))
{ }

void CoreLog::setLevel(const std::string& name)
{
    for (std::size_t i = 0; i < kLevelNames.size(); ++i) {
        if (name == kLevelNames[i])
            m_level = static_cast<Level>(i);
    }
}

void CoreLog::log(Level level, const std::string& text)
{
    if (m_level == Level::silent || level < m_level)
        return;
    std::cerr << "[" << kLevelNames[static_cast<std::size_t>(level)] << "] " << text << std::endl;
    stream(level, text);
}

void CoreLog::stream(Level level, const std::string& text)
{
    if (!m_streaming || !m_sink || m_level == Level::silent || level < m_level)
        return;
    nlohmann::ordered_json message = {{"type", "log"},
        {"data", {{"LogLevel", kLevelNames[static_cast<std::size_t>(level)]}, {"Payload", text}}}};
    // Invalid UTF-8 is replaced here; the default handler would throw.
    m_sink(message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void CoreLog::event(const std::string& type, const nlohmann::json& data)
{
    if (!m_sink)
        return;
    nlohmann::ordered_json message = {{"type", type}, {"data", data}};
    m_sink(message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace veskar::standin
