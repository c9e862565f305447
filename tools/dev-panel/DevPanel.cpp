/*
 * Answers the requests of a development panel's listeners by role: gateway and subscription
 * traffic passes through the envelope into the panel state, while time, DNS, configuration and
 * control requests are answered here. A request enters at handle, which turns exceptions into a
 * 500; dispatch then counts it, lets a planned injection answer first and picks the service,
 * skipping those two steps for control. Control requests change the shared members (health,
 * injections, clock skew, chat mode) that later requests on the other roles read. The bound
 * addresses have to be set before the configuration document or the ready line can name the
 * listeners.
 */
#include "DevPanel.h"

#include "GatewayCrypto.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

namespace veskar::devpanel {

namespace {

/// A picture of the development flavour (a banner is 960 x 240, a payment method's icon 48 x 48):
/// a two-colour gradient with a band, as an uncompressed 24-bit BMP (every client decodes it,
/// and it needs no image library here). The width is a multiple of 4, so rows need no padding.
std::string devPanelPicture(int number, int width, int height)
{
    // A 960 x 240 banner gives rows of 2880 bytes, 691200 pixel bytes and a file of 691254 bytes
    // with its two headers (14 + 40).
    const int rowBytes = width * 3;
    const std::uint8_t palettes[3][2][3] = {{{0x3F, 0x51, 0xB5}, {0x00, 0x96, 0x88}},
        {{0xE9, 0x1E, 0x63}, {0xFF, 0x98, 0x00}}, {{0x67, 0x3A, 0xB7}, {0x21, 0x96, 0xF3}}};
    // Pictures 1 to 3 take palettes 0 to 2, and 4 would start again at 0. Zero would give index
    // -1, so numbers start at 1.
    const auto& colors = palettes[(number - 1) % 3];
    std::string out;
    // BMP header fields are little-endian, so the low byte goes out first whatever the host's byte
    // order: 54 becomes 36 00 00 00 in hex.
    const auto put32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto put16 = [&out](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    const std::uint32_t pixels = rowBytes * height;
    out += "BM";
    put32(14 + 40 + pixels);
    put32(0);
    put32(14 + 40);
    put32(40);
    put32(width);
    // A positive height means the rows are stored bottom row first, so y = 0 in the loop is the
    // lowest line of the picture.
    put32(height);
    put16(1);
    put16(24);
    put32(0);
    put32(pixels);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Dividing by width - 1 makes t exactly 0 at the left edge and exactly 1 at the right
            // one; the width must therefore be above 1.
            const double t = double(x) / (width - 1);
            // A lighter band across the middle third marks the banner.
            const bool band = y > height / 3 && y < 2 * height / 3 && x > width / 8 && x < width * 7 / 8;
            // BMP stores a pixel as blue, green, red while the palettes hold red first, so the
            // channels are walked backwards.
            for (int c = 2; c >= 0; --c) {
                const double v = colors[0][c] * (1 - t) + colors[1][c] * t;
                // The cap keeps a lightened channel within one byte: 240 + 60 would be 300 and is
                // written as 255.
                out.push_back(static_cast<char>(band ? std::min(255.0, v + 60) : v));
            }
        }
    }
    return out;
}

// A DNS character-string carries a one-byte length, so 255 is the most that one piece of a TXT
// record can hold.
constexpr std::size_t kTxtPiece = 255;

std::string plainBase64(std::string_view bytes)
{
    // The URL-safe encoder does the work; swapping its two differing characters and padding to a
    // multiple of four gives the standard form, so the single byte "M" goes from TQ to TQ==.
    auto text = GatewayCrypto::base64UrlEncode(bytes);
    for (auto& c : text)
        c = c == '-' ? '+' : c == '_' ? '/' : c;
    while (text.size() % 4 != 0)
        text += '=';
    return text;
}

HttpResponse messageResponse(int status, const std::string& text)
{
    nlohmann::ordered_json body;
    body["message"] = text;
    return HttpResponse::json(status, body.dump());
}

}  // namespace

// Accepts the words that healthText writes, so a mode read from the state report can be sent back
// as it is. The match is exact; other text gives nullopt, which control answers with 400.
std::optional<Health> healthFromText(std::string_view text)
{
    if (text == "healthy")
        return Health::healthy;
    if (text == "no_data")
        return Health::noData;
    if (text == "http_500")
        return Health::http500;
    if (text == "drop")
        return Health::dropped;
    if (text == "slow")
        return Health::slow;
    if (text == "stopped")
        return Health::stopped;
    return std::nullopt;
}

std::string healthText(Health health)
{
    switch (health) {
    case Health::healthy:
        return "healthy";
    case Health::noData:
        return "no_data";
    case Health::http500:
        return "http_500";
    case Health::dropped:
        return "drop";
    case Health::slow:
        return "slow";
    case Health::stopped:
        return "stopped";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new mode lacks its case.
    return "healthy";
}

// The seed is copied into m_seed before the state takes it by move, because reset builds a fresh
// state from that copy. Members initialise in declaration order, so m_options is ready when the
// envelope and the health list read it.
DevPanel::DevPanel(Json seed, Options options, NowMs nowMs, Random random)
    : m_seed(seed), m_options(std::move(options)), m_nowMs(std::move(nowMs)), m_random(std::move(random)),
      m_state(std::move(seed)), m_envelope(m_options.masterKey, m_options.windowMs),
      m_gatewayHealth(std::size_t(std::max(1, m_options.gatewayCount)), Health::healthy)
{
    // Written back so that loops over gatewayCount match the health list: a configured count of 0
    // was raised to 1 above and has to read 1 here too.
    m_options.gatewayCount = int(m_gatewayHealth.size());
    m_release = m_seed.value("release", Json());
}

void DevPanel::setAddresses(Addresses addresses)
{
    m_addresses = std::move(addresses);
    pointStateAtAddresses();
}

// Runs from setAddresses and again from reset, because reset replaces the state object that had
// received these addresses.
void DevPanel::pointStateAtAddresses()
{
    m_state.setSubscribeOrigin(m_addresses.subscribe);
    m_state.setPaymentBase(m_addresses.control + "/pay");
    m_state.setPictureBase(m_addresses.config);
}

nlohmann::ordered_json DevPanel::readyLine() const
{
    Json line;
    line["ready"] = true;
    line["gateways"] = m_addresses.gateways;
    line["subscribe"] = m_addresses.subscribe;
    line["time"] = m_addresses.time;
    line["doh"] = m_addresses.doh;
    line["config"] = m_addresses.config + "/encrypt.json";
    line["dnsName"] = m_seed.value("dnsName", "");
    line["control"] = m_addresses.control;
    // The chat scripts are served by the configuration listener, so this is the same origin
    // without a path.
    line["chat"] = m_addresses.config;
    return line;
}

// These names are the keys of the endpoint counters and the targets of injections: gateway index 0
// gives gateway0, DNS index 1 gives doh1. The other roles ignore the index.
std::string DevPanel::endpointName(Role role, int index)
{
    switch (role) {
    case Role::gateway:
        return "gateway" + std::to_string(index);
    case Role::subscribe:
        return "subscribe";
    case Role::time:
        return "time";
    case Role::doh:
        return "doh" + std::to_string(index);
    case Role::config:
        return "config";
    case Role::control:
        return "control";
    }
    return "unknown";
}

// Finds a planned answer and uses up one of its turns. With remaining at 2, the first call leaves
// 1, the second erases the entry and a third finds nothing. A negative count is not lowered, so it
// answers until it is replaced, erased or reset.
std::optional<HttpResponse> DevPanel::takeInjection(const std::string& target)
{
    const auto it = m_injections.find(target);
    if (it == m_injections.end())
        return std::nullopt;
    // This has to be a copy, since the erase below would leave a reference into the map dangling.
    const Injection injection = it->second;
    if (injection.remaining > 0 && --it->second.remaining == 0)
        m_injections.erase(it);
    if (injection.drop)
        return HttpResponse::dropped();
    auto response = HttpResponse::text(injection.status, injection.contentType, injection.body);
    response.delayMs = injection.delayMs;
    response.stallMs = injection.stallMs;
    return response;
}

HttpResponse DevPanel::handle(Role role, int index, const HttpRequest& request)
{
    // A seed or control value of an unexpected kind must not take the whole panel down.
    try {
        return dispatch(role, index, request);
    } catch (const std::exception& e) {
        // This also covers the out_of_range that at() throws for a gateway index beyond the health
        // list.
        return messageResponse(500, std::string("internal error: ") + e.what());
    }
}

HttpResponse DevPanel::dispatch(Role role, int index, const HttpRequest& request)
{
    const auto name = endpointName(role, index);
    // Control requests are neither counted nor open to injection, so a test can still remove an
    // injection, or read the counters without changing them.
    if (role != Role::control) {
        // Counting comes before the injection, so the total includes requests that a planned
        // answer takes. Those never reach the envelope and add nothing to the route counts.
        ++m_endpointCounts[name];
        if (auto injected = takeInjection(name))
            return *injected;
    }
    switch (role) {
    case Role::gateway:
    case Role::subscribe:
        return gateway(role, index, request);
    case Role::time:
        return timeService(request);
    case Role::doh:
        return dohService(request);
    case Role::config: {
        HttpResponse response = configService(request);
        // Paths the listener does not serve stay out, so stray requests cannot grow the state.
        if (response.status != 404) {
            // The key leaves out the query. A chat script that fails with 500 is still counted, as
            // only 404 is excluded.
            ++m_configPathCounts[splitTarget(request.target).first];
        }
        return response;
    }
    case Role::control:
        return control(request);
    }
    return messageResponse(404, "not found");
}

// ---- gateway ------------------------------------------------------------------------------

HttpResponse DevPanel::gateway(Role role, int index, const HttpRequest& request)
{
    const Health health = role == Role::subscribe ? m_subscribeHealth : m_gatewayHealth.at(std::size_t(index));
    // A connection kept open from before the endpoint stopped is cut as well.
    if (health == Health::dropped || health == Health::stopped)
        return HttpResponse::dropped();
    if (health == Health::http500)
        return messageResponse(500, "Internal Server Error");

    // The envelope gets the same skewed clock that timeService reports, so a client that takes its
    // time from there agrees with the gateway. The panel state below gets the unskewed time.
    auto opened = m_envelope.open(request, m_nowMs() + m_skewMs);
    if (const auto* refusal = std::get_if<EnvelopeRefusal>(&opened)) {
        // A refused request ends here: it is tallied by its message and leaves the route counts
        // and the last request as they were.
        ++m_refusalCounts[refusal->message];
        return messageResponse(refusal->status, refusal->message);
    }
    const auto& inner = std::get<InnerRequest>(opened);
    // The method, one space and the inner path, such as "GET /a", form both the counter key and
    // the target that an injection for this route has to name.
    const auto route = inner.method + " " + inner.path;
    ++m_routeCounts[route];
    m_lastRequest = Json::object();
    m_lastRequest["method"] = inner.method;
    m_lastRequest["path"] = inner.path;
    m_lastRequest["query"] = inner.query;
    m_lastRequest["body"] = inner.body;
    m_lastRequest["contentType"] = inner.contentType;

    HttpResponse response;
    // This mode is tested before the injection lookup, so an injection for the route keeps its
    // turns while the gateway reports no data.
    if (health == Health::noData) {
        PanelReply reply;
        reply.body = R"({"data":null})";
        response = sendPanelReply(reply);
    } else if (auto injected = takeInjection(route)) {
        if (injected->dropConnection)
            return *injected;
        // The injected answer is rebuilt as a panel reply so that a 2xx one is sealed like a real
        // one. A panel reply does not take the waits here, so they are copied onto the finished
        // response.
        PanelReply reply;
        reply.status = injected->status;
        reply.body = injected->body;
        if (const auto* type = findHeader(injected->headers, "content-type"))
            reply.contentType = *type;
        response = sendPanelReply(reply);
        response.delayMs = injected->delayMs;
        response.stallMs = injected->stallMs;
    } else {
        response = sendPanelReply(m_state.handle(inner, m_nowMs()));
    }
    // The longer wait wins and the two do not add up: an injected 2000 ms with a slow mode of
    // 10000 ms gives 10000, while 15000 stays 15000.
    if (health == Health::slow)
        response.delayMs = std::max(response.delayMs, m_options.slowMs);
    return response;
}

HttpResponse DevPanel::sendPanelReply(const PanelReply& reply)
{
    // Failures go out in the clear: a client reads the message of a refused status before
    // its envelope ever sees the reply.
    HttpResponse response;
    // A 204 is sealed and a 302 is not; with encryption switched off through control, successes go
    // out in the clear as well. Each sealed reply draws 12 new random bytes.
    if (m_encryptReplies && reply.status >= 200 && reply.status < 300)
        response = m_envelope.seal(reply.status, reply.contentType, reply.body, m_random(12));
    else
        response = HttpResponse::text(reply.status, reply.contentType, reply.body);
    // Extra headers come last because both branches above assign a whole new response and would
    // discard them.
    for (const auto& header : reply.headers)
        response.headers.push_back(header);
    return response;
}

// ---- time, DNS-over-HTTPS and configuration --------------------------------------------------

HttpResponse DevPanel::timeService(const HttpRequest& request)
{
    if (splitTarget(request.target).first != "/checktime")
        return messageResponse(404, "not found");
    const std::int64_t serverMs = m_nowMs() + m_skewMs;
    Json value;
    value["k1"] = "dev-panel";
    // The skew is added in milliseconds before the division, so a skew of 1500 moves the answer in
    // seconds by one or two.
    value["t"] = m_timeInSeconds ? serverMs / 1000 : serverMs;
    // The body is a script that assigns the JSON to a variable, so a client has to cut the object
    // out before parsing it.
    return HttpResponse::text(200, "application/javascript", "QZOutputJson=" + value.dump() + ";");
}

HttpResponse DevPanel::dohService(const HttpRequest& request)
{
    const auto [path, query] = splitTarget(request.target);
    if (path != "/resolve")
        return messageResponse(404, "not found");
    std::string name;
    std::string type;
    for (const auto& [key, value] : parseForm(query)) {
        if (key == "name")
            name = value;
        else if (key == "type")
            type = value;
    }
    // A fully qualified name ends in a dot. Trimming lets "example.test." match a seed name
    // written without one, and the reply puts a single dot back.
    while (!name.empty() && name.back() == '.')
        name.pop_back();
    Json reply;
    Json question;
    question["name"] = name + ".";
    question["type"] = 16;
    // Without the check for an empty name, a seed that lacks dnsName would match an empty query,
    // as its default is empty too.
    const bool known = !name.empty() && name == m_seed.value("dnsName", "");
    // In DNS, 0 means no error and 3 means no such name. A known name asked for with another type
    // keeps status 0 but gets no Answer.
    reply["Status"] = known ? 0 : 3;
    reply["TC"] = false;
    reply["RD"] = true;
    reply["RA"] = true;
    reply["Question"] = Json::array({question});
    if (known && (type == "TXT" || type == "16")) {
        // Long records come back as several quoted pieces of at most 255 characters,
        // after an alias record that the client has to skip.
        const auto document = GatewayCrypto::base64UrlEncode(configDocument().dump());
        std::string data;
        // A document of 600 characters becomes quoted pieces of 255, 255 and 90 with one space
        // between them; the first piece, at offset 0, gets no leading space.
        for (std::size_t at = 0; at < document.size(); at += kTxtPiece)
            data += (at ? " \"" : "\"") + document.substr(at, kTxtPiece) + "\"";
        Json alias;
        alias["name"] = name + ".";
        alias["type"] = 5;
        alias["TTL"] = 300;
        alias["data"] = "txt." + name + ".";
        Json txt;
        txt["name"] = "txt." + name + ".";
        txt["type"] = 16;
        txt["TTL"] = 300;
        txt["data"] = data;
        reply["Answer"] = Json::array({alias, txt});
    }
    return HttpResponse::text(200, "application/dns-json", reply.dump());
}

DevPanel::Json DevPanel::configDocument() const
{
    // The edits below work on a copy, so the seed stays as it was loaded. Building the document on
    // each call lets a changed host list show at once in both the DNS and the configuration
    // answers.
    Json document = m_seed.value("remoteConfig", Json::object());
    // A host list set through control replaces the bound gateway addresses even when it is empty;
    // only an unset one falls back to them.
    document["hosts"] = m_configHosts ? *m_configHosts : Json(m_addresses.gateways);
    // An update address given as a path points at this listener's release document.
    if (auto update = document.find("UpdateUrl");
        update != document.end() && update->is_string() && update->get<std::string>().starts_with("/release/"))
        *update = m_addresses.config + update->get<std::string>();
    // Banner images given as a path are served by this listener.
    if (auto carousel = document.find("Carousel"); carousel != document.end() && carousel->is_array()) {
        // Full addresses and values that are not strings pass through unchanged.
        for (Json& item : *carousel) {
            const auto image = item.find("Carouselimages");
            if (image != item.end() && image->is_string() && image->get<std::string>().starts_with("/banners/"))
                *image = m_addresses.config + image->get<std::string>();
        }
    }
    return document;
}

HttpResponse DevPanel::configService(const HttpRequest& request)
{
    const std::string path = splitTarget(request.target).first;
    if (path.starts_with("/banners/")) {
        const std::string name = path.substr(9);
        // Matching whole names first means that name[0] - '0' below can only be 1, 2 or 3, which
        // is the range the picture's palettes need.
        if (name != "1.bmp" && name != "2.bmp" && name != "3.bmp")
            return messageResponse(404, "not found");
        return HttpResponse::text(200, "image/bmp", devPanelPicture(name[0] - '0', 960, 240));
    }
    if (path.starts_with("/icons/")) {
        const std::string name = path.substr(7);
        if (name != "1.bmp" && name != "2.bmp" && name != "3.bmp")
            return messageResponse(404, "not found");
        return HttpResponse::text(200, "image/bmp", devPanelPicture(name[0] - '0', 48, 48));
    }
    if (path == "/chat/crisp.js" || path == "/chat/chatra.js")
        return chatScript(path);
    if (path == "/release/latest.json") {
        // Control withdraws the release by setting it to null. The 404 also keeps such requests
        // out of the path counts.
        if (m_release.is_null())
            return messageResponse(404, "no release");
        return HttpResponse::json(200, m_release.dump());
    }
    if (path == "/release/download.html")
        return HttpResponse::text(200, "text/html; charset=utf-8",
            "<html><body>Development download page.</body></html>");
    if (path != "/encrypt.json")
        return messageResponse(404, "not found");
    const auto text = configDocument().dump();
    if (m_configFormat == "base64url")
        return HttpResponse::text(200, "text/plain", GatewayCrypto::base64UrlEncode(text));
    if (m_configFormat == "base64")
        return HttpResponse::text(200, "text/plain", plainBase64(text));
    return HttpResponse::json(200, text);
}

// A stand-in for a chat service's script that answers the page as the service does: Crisp's
// takes over the command queue and shows a chat box; Chatra's puts its chat frame into the
// wrapper the page set up.
HttpResponse DevPanel::chatScript(const std::string& path) const
{
    // Failing returns before a script is chosen, while the slow and never modes keep the full
    // script and only delay it.
    if (m_chatMode == "fail")
        return messageResponse(500, "chat script failure");
    std::string script;
    if (path == "/chat/crisp.js") {
        // The script reads the old queue before it replaces window.$crisp, then replays it, so
        // commands pushed before loading end up in seen, in order and ahead of later ones.
        script = R"((function () {
  var queued = Array.isArray(window.$crisp) ? window.$crisp : [];
  var seen = [];
  window.$crisp = {push: function (command) { seen.push(command); }, seen: seen};
  queued.forEach(function (command) { window.$crisp.push(command); });
  var box = document.createElement('div');
  box.id = 'dev-chat';
  box.textContent = 'Development chat ' + (window.CRISP_WEBSITE_ID || '');
  document.body.appendChild(box);
})();
)";
    } else {
        script = R"((function () {
  var wrapper = document.getElementById(window.ChatraSetup && window.ChatraSetup.injectTo);
  if (!wrapper) { return; }
  var frame = document.createElement('iframe');
  frame.id = 'dev-chat';
  frame.srcdoc = '<p>Development chat</p>';
  wrapper.appendChild(frame);
})();
)";
    }
    HttpResponse response = HttpResponse::text(200, "application/javascript", script);
    // The never mode is a delay of a whole day, 86,400,000 ms.
    if (m_chatMode == "slow")
        response.delayMs = m_chatDelayMs;
    else if (m_chatMode == "never")
        response.delayMs = std::int64_t(24) * 3600 * 1000;
    return response;
}

// ---- control ------------------------------------------------------------------------------

DevPanel::Json DevPanel::stateJson() const
{
    // This report also answers each successful POST command, so a caller sees the effect without a
    // second request.
    Json state;
    Json health = Json::object();
    for (std::size_t i = 0; i < m_gatewayHealth.size(); ++i)
        health[endpointName(Role::gateway, int(i))] = healthText(m_gatewayHealth[i]);
    health["subscribe"] = healthText(m_subscribeHealth);
    state["health"] = health;
    state["account"] = accountStateText(m_state.accountState());
    state["tokenRevoked"] = m_state.tokensRevoked();
    state["subscribeUrl"] = m_state.subscribeUrl();
    state["skewMs"] = m_skewMs;
    state["encryptReplies"] = m_encryptReplies;
    state["configFormat"] = m_configFormat;
    state["chat"] = m_chatMode;
    state["release"] = m_release;
    state["endpoints"] = m_endpointCounts;
    state["routes"] = m_routeCounts;
    state["configPaths"] = m_configPathCounts;
    state["refusals"] = m_refusalCounts;
    state["lastRequest"] = m_lastRequest;
    return state;
}

// The listener switch is called only on entering or leaving the stopped mode: healthy to stopped
// passes false, stopped to slow passes true, and slow to dropped does not call it. The index
// matters for gateways only.
void DevPanel::setHealth(Role role, int index, Health health)
{
    auto& slot = role == Role::subscribe ? m_subscribeHealth : m_gatewayHealth.at(std::size_t(index));
    const bool wasStopped = slot == Health::stopped;
    slot = health;
    if (m_listenerSwitch && wasStopped != (health == Health::stopped))
        m_listenerSwitch(role, index, health != Health::stopped);
}

void DevPanel::reset()
{
    m_state = PanelState(m_seed);
    pointStateAtAddresses();
    m_envelope.forgetNonces();
    // Going through setHealth, and not writing to the list directly, opens a listener again that
    // had been stopped.
    for (int i = 0; i < m_options.gatewayCount; ++i)
        setHealth(Role::gateway, i, Health::healthy);
    setHealth(Role::subscribe, 0, Health::healthy);
    m_injections.clear();
    m_chatMode = "normal";
    m_chatDelayMs = 3000;
    m_release = m_seed.value("release", Json());
    m_endpointCounts.clear();
    m_routeCounts.clear();
    m_configPathCounts.clear();
    m_refusalCounts.clear();
    m_lastRequest = nullptr;
    m_skewMs = 0;
    m_timeInSeconds = false;
    m_encryptReplies = true;
    m_configFormat = "json";
    m_configHosts.reset();
}

HttpResponse DevPanel::control(const HttpRequest& request)
{
    // The payment page accepts any method and the state report only GET; everything after them
    // needs POST with an object body or no body.
    const auto path = splitTarget(request.target).first;
    if (path == "/pay") {
        // Opening the payment page pays the order it names.
        const auto query = parseForm(splitTarget(request.target).second);
        for (const auto& [key, value] : query) {
            if (key == "trade_no")
                m_state.settleOrder(value, PanelState::OrderOutcome::paid, m_nowMs() / 1000);
        }
        return HttpResponse::text(200, "text/html; charset=utf-8", "<html><body>Paid.</body></html>");
    }
    if (request.method == "GET" && path == "/control/state")
        return HttpResponse::json(200, stateJson().dump());
    if (request.method != "POST")
        return messageResponse(404, "not found");

    // With exceptions switched off, text that is not JSON parses to a discarded value, which fails
    // the object test below and gives a 400 in place of a 500.
    const auto body = request.body.empty() ? Json::object() : Json::parse(request.body, nullptr, false);
    if (!body.is_object())
        return messageResponse(400, "the body must be a JSON object");

    if (path == "/control/reset") {
        reset();
    } else if (path == "/control/stop") {
        m_stopRequested = true;
    } else if (path == "/control/health") {
        const auto endpoint = body.value("endpoint", "");
        const auto health = healthFromText(body.value("mode", ""));
        if (!health)
            return messageResponse(400, "unknown health mode");
        // One delay serves all slow endpoints, so a change here also reaches those already in that
        // mode.
        if (body.contains("delayMs"))
            m_options.slowMs = body.value("delayMs", m_options.slowMs);
        if (endpoint == "subscribe") {
            setHealth(Role::subscribe, 0, *health);
        } else {
            // The index stays -1 when no name matches, as for gateway3 when there are three
            // gateways.
            int index = -1;
            for (int i = 0; i < m_options.gatewayCount; ++i) {
                if (endpoint == endpointName(Role::gateway, i))
                    index = i;
            }
            if (index < 0)
                return messageResponse(400, "unknown endpoint");
            setHealth(Role::gateway, index, *health);
        }
    } else if (path == "/control/fail") {
        const auto target = body.value("target", "");
        if (target.empty())
            return messageResponse(400, "a target is needed");
        Injection injection;
        injection.status = body.value("status", 500);
        // A string is sent as it stands, without JSON quotes, a missing or null body becomes
        // empty, and other values are sent as their JSON text.
        const auto& replyBody = body.value("body", Json());
        injection.body = replyBody.is_string() ? replyBody.get<std::string>()
            : replyBody.is_null()              ? ""
                                               : replyBody.dump();
        // Bytes that are not UTF-8 text (a profile in another encoding) come as Base64url.
        if (const auto bytes = body.find("bodyBase64url"); bytes != body.end()) {
            const auto decoded =
                bytes->is_string() ? GatewayCrypto::base64UrlDecode(bytes->get<std::string>()) : std::optional<Bytes>();
            if (!decoded)
                return messageResponse(400, "bodyBase64url must be Base64url text");
            injection.body = *decoded;
        }
        injection.contentType = body.value("contentType", std::string("application/json"));
        injection.drop = body.value("drop", false);
        injection.delayMs = body.value("delayMs", std::int64_t(0));
        injection.stallMs = body.value("stallMs", std::int64_t(0));
        // Large answers (a time service that never stops talking) without a large request.
        const auto repeat = body.value("repeat", 1);
        if (repeat < 1 || repeat > 100'000)
            return messageResponse(400, "repeat must be between 1 and 100000");
        // The loop starts at 1 because the body already holds one copy: "ab" with repeat 3 gets
        // two more and becomes "ababab".
        const auto once = injection.body;
        for (int i = 1; i < repeat; ++i)
            injection.body += once;
        // Zero times removes the target's planned answer, a positive count replaces it along with
        // its unused turns, and a negative one lasts for every request.
        injection.remaining = body.value("times", 1);
        if (injection.remaining == 0)
            m_injections.erase(target);
        else
            m_injections[target] = injection;
    } else if (path == "/control/chat") {
        const auto mode = body.value("mode", std::string());
        if (mode != "normal" && mode != "slow" && mode != "fail" && mode != "never")
            return messageResponse(400, "mode must be normal, slow, fail or never");
        m_chatMode = mode;
        m_chatDelayMs = body.value("delayMs", std::int64_t(3000));
    } else if (path == "/control/release") {
        // The contains test has to come first: body is const, and operator[] on a const object
        // requires the key to exist.
        if (!body.contains("release") || !(body["release"].is_object() || body["release"].is_null()))
            return messageResponse(400, "release must be a document or null");
        m_release = body["release"];
    } else if (path == "/control/account") {
        const auto text = body.value("state", "");
        // Revoked tokens are kept apart from the account state, so this word is caught before the
        // lookup of state names.
        if (text == "token_revoked") {
            m_state.revokeTokens();
        } else if (const auto state = accountStateFromText(text)) {
            m_state.setAccountState(*state);
        } else {
            return messageResponse(400, "unknown account state");
        }
    } else if (path == "/control/time") {
        // Fields left out keep their current values, so the skew and the unit can be changed
        // separately.
        m_skewMs = body.value("skewMs", m_skewMs);
        m_timeInSeconds = body.value("seconds", m_timeInSeconds);
    } else if (path == "/control/config") {
        const auto format = body.value("format", m_configFormat);
        if (format != "json" && format != "base64url" && format != "base64")
            return messageResponse(400, "unknown configuration format");
        m_configFormat = format;
        if (body.contains("hosts")) {
            if (body["hosts"].is_null())
                m_configHosts.reset();
            else if (body["hosts"].is_array())
                m_configHosts = body["hosts"];
            else
                return messageResponse(400, "hosts must be a list or null");
        }
    } else if (path == "/control/gateway") {
        m_encryptReplies = body.value("encryptReplies", m_encryptReplies);
        if (body.contains("windowMs"))
            m_envelope.setWindowMs(body.value("windowMs", m_envelope.windowMs()));
    } else if (path == "/control/order") {
        static const std::map<std::string, PanelState::OrderOutcome> outcomes{{"paid", PanelState::OrderOutcome::paid},
            {"cancelled", PanelState::OrderOutcome::cancelled}, {"failed", PanelState::OrderOutcome::failed}};
        const auto outcome = outcomes.find(body.value("outcome", ""));
        if (outcome == outcomes.end())
            return messageResponse(400, "outcome must be paid, cancelled or failed");
        // The clock is divided by 1000 because orders are settled with a time in seconds, here as
        // on the payment page.
        if (!m_state.settleOrder(body.value("trade_no", ""), outcome->second, m_nowMs() / 1000))
            return messageResponse(404, "no order waiting for payment");
    } else if (path == "/control/upstreams") {
        if (!body.contains("upstreams") || !body["upstreams"].is_array())
            return messageResponse(400, "upstreams must be a list");
        m_state.setUpstreams(body["upstreams"]);
    } else {
        return messageResponse(404, "not found");
    }
    return HttpResponse::json(200, stateJson().dump());
}

}  // namespace veskar::devpanel
