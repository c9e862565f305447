#pragma once

#include "proxycore/Action.h"
#include "proxycore/ClashHandlerInterface.h"

#include <QMetaObject>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veskar {

/// A core inside the test process: records every action it is sent and answers from a table
/// of replies, one event-loop turn later as a real core would. An action without a reply, or
/// whose reply function gives nothing, is never answered and ends with its time-out value
/// after `silence`.
class ScriptedCore final : public ClashHandlerInterface {
public:
    using Reply = std::function<std::optional<nlohmann::json>(const nlohmann::json& data)>;

    explicit ScriptedCore(std::chrono::milliseconds silence = std::chrono::milliseconds(50))
        : ClashHandlerInterface(nullptr)
    {
        setTimeouts([silence](ActionMethod, std::chrono::milliseconds) { return silence; });
        answer("getIsInit", true);
        answer("setState", true);
        answer("initClash", true);
        answer("updateConfig", "");
        answer("changeProxy", "");
        answer("startListener", true);
        answer("stopListener", true);
        answer("getExternalProviders", "[]");
        answer("getTraffic", R"({"up": 10, "down": 20})");
        answer("getTotalTraffic", R"({"up": 100, "down": 200})");
        answer("shutdown", true);
    }

    void answer(const std::string& method, nlohmann::json reply)
    {
        replies[method] = [reply](const nlohmann::json&) {
            return std::optional<nlohmann::json>(reply);
        };
    }
    void silent(const std::string& method)
    {
        replies[method] = [](const nlohmann::json&) {
            return std::optional<nlohmann::json>();
        };
    }

    void sendMessage(const std::string& line, const std::string& requestId) override
    {
        const nlohmann::json request = nlohmann::json::parse(line);
        const std::string method = request.at("method").get<std::string>();
        sent.push_back(method);
        data.push_back(request.value("data", nlohmann::json()));
        const auto it = replies.find(method);
        if (it == replies.end()) {
            return;
        }
        std::optional<nlohmann::json> reply = it->second(data.back());
        if (!reply) {
            return;
        }
        nlohmann::json object{{"method", method}, {"data", *reply}, {"id", requestId}};
        QMetaObject::invokeMethod(
            this, [this, object] { handleResult(ActionResult::fromJson(object)); }, Qt::QueuedConnection);
    }
    QCoro::Task<bool> preload() override { co_return true; }
    QCoro::Task<bool> shutdown() override
    {
        ++shutdowns;
        co_return true;
    }

    /// How often an action was sent.
    int count(const std::string& method) const
    {
        return static_cast<int>(std::count(sent.begin(), sent.end(), method));
    }
    /// The data of the last request of the method (null when none was sent).
    nlohmann::json lastData(const std::string& method) const
    {
        for (std::size_t i = sent.size(); i-- > 0;) {
            if (sent[i] == method) {
                return data[i];
            }
        }
        return nullptr;
    }
    /// The data of the last request of the method, read as the JSON text it carries.
    nlohmann::json lastPayload(const std::string& method) const
    {
        const nlohmann::json d = lastData(method);
        return d.is_string() ? nlohmann::json::parse(d.get<std::string>()) : nlohmann::json();
    }
    /// The actions sent, without the ones named in `ignored`.
    std::vector<std::string> sentWithout(const std::vector<std::string>& ignored) const
    {
        std::vector<std::string> out;
        for (const std::string& m : sent) {
            if (std::find(ignored.begin(), ignored.end(), m) == ignored.end()) {
                out.push_back(m);
            }
        }
        return out;
    }

    std::map<std::string, Reply> replies;
    std::vector<std::string> sent;
    std::vector<nlohmann::json> data;
    int shutdowns = 0;
};

}  // namespace veskar
