#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace veskar::standin {

/// The core's own log: lines go to standard error, and while the application has asked for the
/// log stream, also to the application as log events at or above the configured level.
class CoreLog {
public:
    enum class Level { debug, info, warning, error, silent };
    /// Receives the JSON text of each event (`AppMessage`) for the application.
    using EventSink = std::function<void(const std::string& appMessage)>;

    explicit CoreLog(EventSink sink);
    void setStreaming(bool on) { m_streaming = on; }
    bool isStreaming() const { return m_streaming; }
    /// Takes a level name of the settings ("debug" ... "silent"); unknown names keep the level.
    void setLevel(const std::string& name);
    void log(Level level, const std::string& text);
    void debug(const std::string& text) { log(Level::debug, text); }
    void info(const std::string& text) { log(Level::info, text); }
    void warning(const std::string& text) { log(Level::warning, text); }
    void error(const std::string& text) { log(Level::error, text); }
    /// A log event for the application while it streams the log, without the line on standard
    /// error (made-up load).
    void stream(Level level, const std::string& text);
    /// Sends any event to the application (delays, connections, loaded providers).
    void event(const std::string& type, const nlohmann::json& data);

private:
    EventSink m_sink;
    bool m_streaming = false;
    Level m_level = Level::info;
};

}  // namespace veskar::standin
