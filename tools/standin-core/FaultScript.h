#pragma once

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veskar::standin {

/// Faults a test asks the core to commit, read from the JSON file that the environment
/// variable VESKAR_STANDIN_FAULTS names. Format:
///   {"methods": {"<method>": {"delay-ms": 200, "no-reply": true, "wrong-type": true,
///                             "split-utf8": true}},
///    "split-pause-ms": 20,
///    "events": [{"after-requests": 1, "message": {<AppMessage>}},
///               {"after-requests": 2, "line": "<raw text written as one line>"}],
///    "event-delays": [{"type": "loaded", "name": "sub", "delay-ms": 300},
///                     {"type": "delay", "name": "slow node", "delay-ms": 200}],
///    "exit-after-requests": 3, "exit-code": 3,
///    "disconnect-after-requests": 4,
///    "load": {"log-lines-per-second": 2000, "requests-per-second": 2000, "open-connections": 5000}}
/// Method faults apply to the replies of that method ("message" for events). An event delay
/// holds back the core's events of one type ("log", "delay", "request", "loaded"), all of them
/// or only those for one name (a provider's, a tested node's); for "delay" it holds back the
/// reply of that node's delay test as well, so one result arrives after the others. Request
/// counts start at 1; the exit and the disconnect happen on receiving that request, instead of
/// handling it. A load makes up traffic for load tests: log lines (while the application
/// streams the log) and request events at steady rates, and connections that stay open and
/// carry nothing.
class FaultScript {
public:
    struct MethodFault {
        std::chrono::milliseconds delay{0};
        bool noReply = false;
        bool wrongType = false;
        bool splitUtf8 = false;
    };

    struct Load {
        int logLinesPerSecond = 0;
        int requestsPerSecond = 0;
        int openConnections = 0;
        bool any() const { return logLinesPerSecond > 0 || requestsPerSecond > 0 || openConnections > 0; }
    };

    static constexpr const char* kEnvironmentVariable = "VESKAR_STANDIN_FAULTS";

    /// Reads a script. Throws std::runtime_error naming the problem.
    static FaultScript fromJson(const nlohmann::json& script);
    static FaultScript load(const std::string& path);
    /// The script the environment names, none when the variable is unset or empty.
    static std::optional<FaultScript> fromEnvironment();

    const MethodFault* forMethod(const std::string& method) const;
    /// How long to hold back a reply or event line (the longest matching event delay).
    std::chrono::milliseconds eventDelay(const nlohmann::ordered_json& reply) const;
    /// Lines to write after the reply to request number `count`.
    std::vector<std::string> linesAfter(int count) const;
    int exitAfter() const { return m_exitAfter; }
    int exitCode() const { return m_exitCode; }
    int disconnectAfter() const { return m_disconnectAfter; }
    std::chrono::milliseconds splitPause() const { return m_splitPause; }
    const Load& load() const { return m_load; }

    /// The reply with data of a type the application does not expect for its method.
    static nlohmann::ordered_json withWrongType(const nlohmann::ordered_json& reply);
    /// Two pieces of a line, cut inside its first multi-byte UTF-8 character (in the middle
    /// when it has none).
    static std::pair<std::string, std::string> splitInsideCharacter(const std::string& line);

private:
    struct EventDelay {
        std::string type;
        std::optional<std::string> name;
        std::chrono::milliseconds delay{0};
    };

    std::map<std::string, MethodFault> m_methods;
    std::vector<EventDelay> m_eventDelays;
    std::multimap<int, std::string> m_lines;
    int m_exitAfter = 0;
    int m_exitCode = 3;
    int m_disconnectAfter = 0;
    std::chrono::milliseconds m_splitPause{20};
    Load m_load;
};

}  // namespace veskar::standin
