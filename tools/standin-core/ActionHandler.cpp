/*
 * Turns request lines into calls on the model, the connection registry, the log and the network
 * services, and wraps the outcome into replies. handle() checks the line and passes it to
 * dispatch(), which gives a result or sets `deferred` when the reply travels through `late`
 * instead. Configuration updates go through startUpdate(), provider downloads if needed, and
 * finishUpdate(), while m_updating and m_updates hold back later ones. Network callbacks capture
 * `this` and use the same members without a lock, so the handler must outlive them and they must
 * not run in parallel with handle().
 */
#include "ActionHandler.h"

#include "ConnectionRegistry.h"
#include "CoreLog.h"
#include "CoreModel.h"
#include "CoreServices.h"
#include "GeoDataFormat.h"
#include "HttpUrl.h"
#include "Protocol.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>

namespace veskar::standin {
namespace {

// The error reply of a method: its message for text results, false for the others.
nlohmann::json failure(ReplyKind kind, const std::string& message)
{
    if (kind == ReplyKind::text)
        return message;
    return false;
}

// Marks request data that cannot be used. handle() replies with its message unchanged, whereas
// other exceptions get the method's name and "failed:" in front.
struct BadData : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The reference points into `data` and is valid as long as that value is. Code that answers later
// has to copy the text, as PendingUpdate does.
const std::string& textData(const nlohmann::json& data, const std::string& method)
{
    if (!data.is_string())
        throw BadData(method + " needs a text as data");
    return data.get_ref<const std::string&>();
}

nlohmann::json parseObject(const std::string& text, const std::string& what)
{
    // The `false` turns exceptions off: broken text gives a discarded value, so a syntax error and
    // a non-object such as [1] end in the same BadData.
    auto value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded() || !value.is_object())
        throw BadData(what + " is not a JSON object");
    return value;
}

}  // namespace

ActionHandler::ActionHandler(CoreModel& model, ConnectionRegistry& connections, CoreLog& log, CoreServices& services)
    : m_model(model), m_connections(connections), m_log(log), m_services(services)
{ }

std::optional<nlohmann::ordered_json> ActionHandler::handle(const std::string& line, const LateReply& late)
{
    return handle(nlohmann::json::parse(line, nullptr, false), line, late);
}

std::optional<nlohmann::ordered_json> ActionHandler::handle(const nlohmann::json& request, const std::string& line,
    const LateReply& late)
{
    if (request.is_discarded() || !request.is_object() || !request.contains("method") ||
        !request["method"].is_string()) {
        // Nothing to answer: without a method and an id no request waits for it.
        m_log.warning("malformed request line: " + line.substr(0, 200));
        return std::nullopt;
    }
    const std::string method = request["method"].get<std::string>();
    // The id is passed on as it came, whatever its JSON type. A missing id or missing data becomes
    // null, which textData() refuses for the methods that need a text.
    nlohmann::json id = request.contains("id") ? request["id"] : nlohmann::json();
    nlohmann::json data = request.contains("data") ? request["data"] : nlohmann::json();
    auto kind = replyKind(method);
    if (!kind) {
        m_log.warning("unknown method " + method);
        return makeReply(method, "unknown method " + method, id);
    }
    bool deferred = false;
    nlohmann::json result;
    // An exception becomes the method's error reply, so the caller waiting for this id still gets
    // an answer. BadData has to be caught first, since it is a std::exception too.
    try {
        result = dispatch(method, data, id, late, deferred);
    } catch (const BadData& error) {
        m_log.error(error.what());
        result = failure(*kind, error.what());
    } catch (const std::exception& error) {
        m_log.error(method + " failed: " + error.what());
        result = failure(*kind, method + " failed: " + error.what());
    }
    // The result is a mere placeholder here; returning it as well would answer the same request
    // twice.
    if (deferred)
        return std::nullopt;
    return makeReply(method, std::move(result), id);
}

// Runs the named method and returns its result. A branch that answers through `late` sets
// `deferred` and returns null, which handle() drops. Exceptions from textData() and parseObject()
// are left to handle().
nlohmann::json ActionHandler::dispatch(const std::string& method, const nlohmann::json& data, const nlohmann::json& id,
    const LateReply& late, bool& deferred)
{
    if (method == "initClash") {
        bool ok = m_model.initialise(textData(data, method));
        if (ok)
            m_log.info("core initialised in " + m_model.homeDir().string());
        else
            m_log.error("cannot use the home folder " + data.get<std::string>());
        return ok;
    }
    if (method == "getIsInit")
        return m_model.isInitialised();
    if (method == "forceGc")
        return true;
    if (method == "shutdown") {
        m_services.shutdown();
        return true;
    }
    if (method == "validateConfig")
        return ProfileConfig::validate(textData(data, method));
    if (method == "updateConfig") {
        PendingUpdate update{textData(data, method), id, late};
        // While another update waits for its downloads, this one is queued with its own copies of
        // the text, id and callback. Data that is not a text has been refused by now, so it does
        // not enter the queue.
        if (m_updating) {
            m_updates.push_back(std::move(update));
            deferred = true;
            return nullptr;
        }
        auto result = startUpdate(update);
        // Any result, even the empty string that means success, is answered now; no result means
        // that downloads are under way.
        deferred = !result;
        return result ? nlohmann::json(*result) : nlohmann::json();
    }
    if (method == "getProxies")
        return encode(m_model.proxiesJson());
    if (method == "changeProxy") {
        auto params = parseObject(textData(data, method), "the proxy change");
        // A missing name is passed to select() as an empty one. A name that is not a string makes
        // value() throw, which handle() turns into an error reply.
        auto error =
            m_model.select(params.value("group-name", std::string()), params.value("proxy-name", std::string()));
        if (!error.empty())
            m_log.warning(error);
        return error;
    }
    if (method == "getTraffic")
        return encode(m_connections.lastSecondTraffic());
    if (method == "getTotalTraffic")
        return encode(m_connections.totalTraffic());
    if (method == "resetTraffic") {
        m_connections.resetTraffic();
        return true;
    }
    if (method == "asyncTestDelay") {
        // A request that cannot be read is answered now, with its error: never with silence.
        testDelay(textData(data, method), id, late);
        // This has to come after the call: when testDelay() throws, `deferred` is still false and
        // handle() sends the error itself.
        deferred = true;
        return nullptr;
    }
    if (method == "getConnections")
        return encode(m_connections.connectionsJson());
    if (method == "closeConnections") {
        m_connections.closeAll();
        return true;
    }
    if (method == "closeConnection")
        return m_connections.close(textData(data, method));
    if (method == "getExternalProviders")
        return encode(m_model.providersJson());
    if (method == "getExternalProvider") {
        auto provider = m_model.providerJson(textData(data, method));
        return provider.is_null() ? std::string() : encode(provider);
    }
    if (method == "updateGeoData") {
        auto result = updateGeoData(textData(data, method), id, late);
        deferred = !result;
        return result ? nlohmann::json(*result) : nlohmann::json();
    }
    if (method == "startLog" || method == "stopLog") {
        m_log.setStreaming(method == "startLog");
        return true;
    }
    if (method == "startListener") {
        // Set before the attempt and kept when it fails, so a later configuration with another
        // port or LAN setting makes finishUpdate() try again.
        m_listenerWanted = true;
        auto error = m_services.startListener();
        if (!error.empty())
            m_log.error(error);
        return error.empty();
    }
    if (method == "stopListener") {
        m_listenerWanted = false;
        m_services.stopListener();
        return true;
    }
    if (method == "setState") {
        m_model.setAppState(parseObject(textData(data, method), "the core state"));
        return true;
    }
    // Reached by methods that replyKind() knows but no branch above serves; handle() has already
    // answered the unknown ones.
    m_log.warning("the stand-in core does not serve " + method);
    auto kind = replyKind(method);
    return failure(kind.value_or(ReplyKind::text), "the stand-in core does not serve " + method);
}

std::optional<std::string> ActionHandler::startUpdate(const PendingUpdate& update)
{
    nlohmann::json params;
    // Caught here and not left to handle(), because a queued update is started from a download's
    // callback, where handle() is not there to catch it.
    try {
        params = parseObject(update.paramsText, "the update parameters");
    } catch (const BadData& error) {
        m_log.error(error.what());
        return error.what();
    }
    UpdatePlan plan;
    if (auto error = m_model.planUpdate(params, plan); !error.empty()) {
        m_log.error("configuration not applied: " + error);
        return error;
    }
    if (plan.downloads.empty())
        return finishUpdate(std::move(plan));
    // Providers served from this machine are fetched first; the reply waits for them.
    m_updating = true;
    auto shared = std::make_shared<UpdatePlan>(std::move(plan));
    // Set to the full number before the first download starts, so no early callback can finish the
    // update. With 3 downloads it goes to 2, 1 and 0, and the third callback carries on.
    auto remaining = std::make_shared<std::size_t>(shared->downloads.size());
    // The loop runs over a copy because the last callback moves the plan out of `shared`.
    const auto downloads = shared->downloads;
    for (const auto& download : downloads) {
        m_services.download(download.url, m_downloadTimeout,
            [this, shared, remaining, download, update](std::optional<HttpResponse> response,
                const std::string& error) {
                // The address may carry a token: the log names the provider only.
                const std::string what = "provider \"" + download.provider + "\"";
                if (response && response->isSuccess()) {
                    auto stored = m_model.storeDownload(*shared, download, response->body,
                        response->header("subscription-userinfo"));
                    if (stored.empty())
                        m_log.info(what + " fetched");
                    else
                        m_log.warning(stored);
                } else {
                    // A failed download is logged and still counted below, so the update goes on
                    // without it and the other providers are not held up.
                    m_log.warning(what + " cannot be fetched: " +
                        (response ? "HTTP status " + std::to_string(response->status) : error));
                }
                if (--*remaining > 0)
                    return;
                // Just the last callback gets here, so nobody else needs the plan and it can be
                // moved. m_updating must be cleared before runQueuedUpdates(), whose loop would
                // otherwise stop at once. The reply goes out first, ahead of those of the queued
                // updates.
                auto result = finishUpdate(std::move(*shared));
                m_updating = false;
                update.late(makeReply("updateConfig", result, update.id));
                runQueuedUpdates();
            });
    }
    return std::nullopt;
}

// Starts waiting updates until the queue is empty or one of them needs downloads. That one sets
// m_updating, which ends the loop, and its last callback calls this again for the rest.
void ActionHandler::runQueuedUpdates()
{
    while (!m_updating && !m_updates.empty()) {
        PendingUpdate update = std::move(m_updates.front());
        m_updates.pop_front();
        if (auto result = startUpdate(update))
            update.late(makeReply("updateConfig", *result, update.id));
    }
}

std::string ActionHandler::finishUpdate(UpdatePlan plan)
{
    // The old values have to be read before applyPlan(); afterwards there would be nothing to
    // compare the new port and LAN setting with.
    int oldPort = m_model.config().settings.mixedPort;
    bool oldLan = m_model.config().settings.allowLan;
    std::vector<std::string> notes;
    std::string error;
    try {
        error = m_model.applyPlan(std::move(plan), notes);
    } catch (const std::exception& thrown) {
        // After a download this runs from the network's completion, where nothing else would
        // catch it (a filter pattern too complex to match, for one).
        error = thrown.what();
    }
    // Logged before the error is looked at, so notes collected ahead of a failure are kept as
    // well.
    for (const auto& note : notes)
        m_log.warning(note);
    if (!error.empty()) {
        m_log.error("configuration not applied: " + error);
        return error;
    }
    const auto& config = m_model.config();
    const auto mode = config.settings.dns.find("enhanced-mode");
    const std::string dnsMode = mode != config.settings.dns.end() && mode->is_string() ? mode->get<std::string>()
                                                                                       : std::string("of the system");
    m_log.setLevel(config.settings.logLevel);
    m_log.info("configuration applied: " + std::to_string(config.proxies.size()) + " proxies, " +
        std::to_string(config.groups.size()) + " groups, " + std::to_string(config.rules.size()) + " rules, mode " +
        config.settings.mode + ", log level " + config.settings.logLevel + ", mixed port " +
        std::to_string(config.settings.mixedPort) + ", DNS mode " + dnsMode);
    if (config.settings.tun.value("enable", false))
        m_log.warning("TUN is recorded but not run by the stand-in core");
    for (const auto& rule : config.rules) {
        if (!rule.isEvaluated())
            m_log.debug("rule " + rule.text() + " is recorded but never matches in the stand-in core");
    }
    for (const auto& provider : config.providers)
        m_log.event("loaded", provider.name);
    // The listener is started again only for a change it depends on: moving from port 7890 to 7891
    // does so, new rules alone do not. If that fails, the update reports the listener's error
    // although the new configuration stays applied.
    if ((m_listenerWanted || m_services.isListening()) &&
        (config.settings.mixedPort != oldPort || config.settings.allowLan != oldLan)) {
        auto listenError = m_services.startListener();
        if (!listenError.empty()) {
            m_log.error(listenError);
            return listenError;
        }
    }
    return {};
}

std::optional<std::string> ActionHandler::updateGeoData(const std::string& paramsText, const nlohmann::json& id,
    const LateReply& late)
{
    auto params = parseObject(paramsText, "the geo-data parameters");
    std::string type = params.value("geo-type", std::string());
    std::string name = params.value("geo-name", std::string());
    // Maps the type in the request to its key in the address settings. The lookup is
    // case-sensitive: "GeoIp" finds "geoip", while a request for "geoip" is answered as an unknown
    // type.
    static const std::map<std::string, std::string> keys{{"GeoIp", "geoip"}, {"GeoSite", "geosite"}, {"MMDB", "mmdb"},
        {"ASN", "asn"}};
    auto key = keys.find(type);
    if (key == keys.end()) {
        return "unknown geo-data type " + type;
    }
    // The name is joined to the home folder later, so it must be a single path component:
    // "geoip.dat" passes, "../geoip.dat" is refused for its slash.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") {
        return "the geo-data file name " + name + " is not a plain file name";
    }
    if (!m_model.isInitialised()) {
        return "the core is not initialised";
    }
    std::string source = m_model.config().settings.geoxUrl.value(key->second, std::string());
    if (HttpUrl::parse(source)) {
        // The address may carry a token: replies and the log name the file only.
        m_services.download(source, m_downloadTimeout,
            [this, type, name, id, late](std::optional<HttpResponse> response, const std::string& error) {
                // Stays empty on success and is then sent as it is. The reply goes out in either
                // case, because the request was left open when nullopt was returned.
                std::string result;
                if (!response) {
                    result = "cannot download " + name + ": " + error;
                } else if (!response->isSuccess()) {
                    result = "cannot download " + name + ": HTTP status " + std::to_string(response->status);
                } else {
                    result = installGeoData(type, name, response->body);
                }
                if (!result.empty()) {
                    m_log.warning(result);
                }
                late(makeReply("updateGeoData", result, id));
            });
        return std::nullopt;
    }
    std::string localPath;
    if (source.starts_with("file://")) {
        localPath = source.substr(7);
    } else if (!source.empty() && source.front() == '/') {
        localPath = source;
    }
    if (localPath.empty()) {
        return source.empty() ? "no download address for " + type
                              : "cannot download " + name + ": only http, https and local files are served";
    }
    std::ifstream file(localPath, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration. The iterators use
    // the stream's buffer directly and leave its state alone, so the test below catches a file
    // that could not be opened.
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.good() && !file.eof()) {
        return "cannot read " + localPath;
    }
    return installGeoData(type, name, bytes);
}

std::string ActionHandler::installGeoData(const std::string& type, const std::string& name, const std::string& bytes)
{
    // Checked before anything is written, so refused bytes leave the installed file untouched.
    if (auto error = checkGeoData(type, bytes); !error.empty()) {
        return name + " was not updated: " + error;
    }
    // Written beside the file and renamed over it, so a failed write leaves the old file.
    auto target = m_model.homeDir() / name;
    auto partial = m_model.homeDir() / (name + ".part");
    std::error_code error;
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffered bytes, so a full disk may show only now; the stream has to
        // be tested after this and before the rename.
        out.close();
        if (!out) {
            error = std::make_error_code(std::errc::io_error);
        }
    }
    if (!error) {
        std::filesystem::rename(partial, target, error);
    }
    if (error) {
        // `error` is overwritten here, which does no harm: the failure is reported whether or not
        // the partial file could be removed.
        std::filesystem::remove(partial, error);
        return "cannot write " + name;
    }
    m_log.info("geo data " + name + " updated");
    return {};
}

// Unreadable requests throw BadData before `late` is used. For a refused or unsupported route,
// `late` is called before this method returns, so callers must be ready for a reply while handle()
// is still running.
void ActionHandler::testDelay(const std::string& requestText, const nlohmann::json& id, const LateReply& late)
{
    auto request = parseObject(requestText, "the delay request");
    auto text = [&](const char* key) {
        auto it = request.find(key);
        if (it == request.end() || it->is_null())
            return std::string();
        if (!it->is_string())
            throw BadData(std::string("the delay request's ") + key + " must be a text");
        return it->get<std::string>();
    };
    std::string name = text("proxy-name");
    std::string url = text("test-url");
    if (url.empty())
        url = m_model.testUrl();
    double timeoutMs = 5000;
    if (auto it = request.find("timeout"); it != request.end() && !it->is_null()) {
        if (!it->is_number())
            throw BadData("the delay request's timeout must be a number");
        // Zero and negative timeouts keep the 5000 ms default. Larger values are capped at the top
        // of int, so 3000000000 becomes 2147483647 and the cast below stays in range.
        if (it->get<double>() > 0)
            timeoutMs = std::min(it->get<double>(), static_cast<double>(std::numeric_limits<int>::max()));
    }
    auto finish = [this, name, url, id, late](int delayMs, const std::string& error) {
        if (!error.empty())
            m_log.warning("delay test of " + name + " failed: " + error);
        // A negative delay is recorded as 0, while the event and the reply carry it unchanged,
        // such as the -1 of a refused node.
        m_model.recordDelay(name, url, delayMs > 0 ? delayMs : 0);
        nlohmann::ordered_json delay = {{"name", name}, {"url", url}, {"value", delayMs}};
        m_log.event("delay", delay);
        late(makeReply("asyncTestDelay", encode(delay), id));
    };
    Route route = m_model.route(name, url);
    if (route.kind == Route::Kind::unsupported || route.kind == Route::Kind::reject) {
        // A node the stand-in cannot speak has no delay to measure: it fails like a dead one.
        finish(-1, route.kind == Route::Kind::reject ? "the node refuses every connection" : route.error);
        return;
    }
    m_services.testDelay(route, url, std::chrono::milliseconds(static_cast<int>(timeoutMs)), finish);
}

}  // namespace veskar::standin
