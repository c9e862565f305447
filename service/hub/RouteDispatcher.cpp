/*
 * Turns one parsed request into one reply. The checks on the caller, Origin and Host come first;
 * then the four routes are tried in turn, and the first to give a response ends the search. A
 * route that does not fit gives a rejection instead, and the rejections are folded into a single
 * one that becomes the reply. Start, stop and logs hand the request's caller to the core, whose
 * answer decides the status. The parsing helpers cut pieces off the front of a string_view, so
 * each step sees only what is left.
 */
#include "service/hub/RouteDispatcher.h"

#include "service/hub/AsciiCase.h"
#include "service/hub/CoreControl.h"
#include "service/hub/StartParams.h"

#include <functional>
#include <optional>
#include <variant>

namespace veskar::service {

namespace {

// The characters HTTP allows in a token, tested by ASCII range so that the locale has no say.
bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Cuts the longest run of token characters off the front. The result is empty, and the text
// unchanged, when the first character is not one, which callers use as their syntax check.
std::string_view takeToken(std::string_view& text)
{
    std::size_t n = 0;
    while (n < text.size() && isTokenChar(text[n])) {
        ++n;
    }
    const std::string_view token = text.substr(0, n);
    text.remove_prefix(n);
    return token;
}

void skipBlanks(std::string_view& text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
}

// The first path segment of the request target, or nothing when the target has no path.
std::optional<std::string_view> firstSegment(std::string_view target)
{
    // The query goes first, so that a slash or "://" inside it is not taken for part of the path.
    target = target.substr(0, target.find('?'));
    if (target.empty() || target.front() != '/') {
        const std::size_t scheme = target.find("://");
        if (scheme == std::string_view::npos) {
            return std::nullopt;
        }
        const std::size_t slash = target.find('/', scheme + 3);
        if (slash == std::string_view::npos) {
            return std::string_view();
        }
        target = target.substr(slash);
    }
    target.remove_prefix(1);
    // "/logs/old" gives "logs": whatever follows the first segment is ignored when routes are
    // matched.
    return target.substr(0, target.find('/'));
}

enum class RejectionKind { notFound, methodNotAllowed, other };

struct Rejection {
    RejectionKind kind;
    HttpResponse response;
};

Rejection notFound()
{
    // With the content type empty, the session sends no Content-Type field.
    return {RejectionKind::notFound, HttpResponse{404, {}, {}}};
}

Rejection methodNotAllowed()
{
    return {RejectionKind::methodNotAllowed, HttpResponse{405, RouteDispatcher::kTextPlain, "HTTP method not allowed"}};
}

Rejection rejectWith(int status, std::string body)
{
    return {RejectionKind::other, HttpResponse{status, RouteDispatcher::kTextPlain, std::move(body)}};
}

// "Not found" yields to everything, "method not allowed" to everything else; otherwise the
// higher status wins and, on equal status, the earlier route.
Rejection combine(Rejection earlier, Rejection later)
{
    if (earlier.kind == RejectionKind::notFound) {
        return later;
    }
    if (later.kind == RejectionKind::notFound) {
        return earlier;
    }
    if (earlier.kind == RejectionKind::methodNotAllowed) {
        return later;
    }
    if (later.kind == RejectionKind::methodNotAllowed) {
        return earlier;
    }
    return later.response.status > earlier.response.status ? later : earlier;
}

using RouteResult = std::variant<HttpResponse, Rejection>;

HttpResponse text(std::string body)
{
    return HttpResponse{200, RouteDispatcher::kTextPlain, std::move(body)};
}

HttpResponse forbidden(std::string_view reason)
{
    return HttpResponse{403, RouteDispatcher::kTextPlain, "Forbidden: " + std::string(reason)};
}

}  // namespace

// Repeated fields are all returned, so a caller can insist on exactly one. The views point into
// this request's headers and must not outlive them.
std::vector<std::string_view> HttpRequest::headerValues(std::string_view name) const
{
    std::vector<std::string_view> values;
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringAsciiCase(key, name)) {
            values.push_back(value);
        }
    }
    return values;
}

bool isJsonMediaType(std::string_view value)
{
    // Control characters other than tab and bytes beyond ASCII are refused anywhere, even inside a
    // quoted parameter.
    for (const char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (!(c == '\t' || (u >= 0x20 && u <= 0x7E))) {
            return false;
        }
    }
    skipBlanks(value);
    const std::string_view type = takeToken(value);
    if (type.empty() || value.empty() || value.front() != '/') {
        return false;
    }
    value.remove_prefix(1);
    // The plus sign is a token character, so "application/problem+json" gives the subtype
    // "problem+json", which fails the comparison at the end.
    const std::string_view subtype = takeToken(value);
    if (subtype.empty()) {
        return false;
    }
    // Parameters (a charset, for instance) must be well formed but do not matter.
    for (;;) {
        skipBlanks(value);
        if (value.empty()) {
            break;
        }
        if (value.front() != ';') {
            return false;
        }
        value.remove_prefix(1);
        skipBlanks(value);
        // A trailing semicolon, as in "application/json;", is accepted.
        if (value.empty()) {
            break;
        }
        // The order matters: takeToken moves past the name before the next tests look for the
        // equals sign. A blank between the two is refused.
        if (takeToken(value).empty() || value.empty() || value.front() != '=') {
            return false;
        }
        value.remove_prefix(1);
        if (!value.empty() && value.front() == '"') {
            value.remove_prefix(1);
            bool closed = false;
            while (!value.empty()) {
                const char c = value.front();
                value.remove_prefix(1);
                // A backslash takes the next character with it, so an escaped quote does not close
                // the string.
                if (c == '\\' && !value.empty()) {
                    value.remove_prefix(1);
                } else if (c == '"') {
                    closed = true;
                    break;
                }
            }
            if (!closed) {
                return false;
            }
        } else if (takeToken(value).empty()) {
            return false;
        }
    }
    return equalsIgnoringAsciiCase(type, "application") && equalsIgnoringAsciiCase(subtype, "json");
}

// The core is held by reference and must outlive the dispatcher.
RouteDispatcher::RouteDispatcher(std::string helperToken, std::uint16_t port, CoreControl& core)
    : m_token(std::move(helperToken)), m_port(port), m_core(core)
{ }

HttpResponse RouteDispatcher::handle(const HttpRequest& request) const
{
    // The API starts programs with the service account's rights: only the application may
    // use it, and nothing a web page can make a browser send may reach a route.
    if (!request.callerAllowed) {
        return forbidden("the caller is not the application");
    }
    if (!request.headerValues("Origin").empty()) {
        return forbidden("requests from web pages are not accepted");
    }
    const auto hosts = request.headerValues("Host");
    const std::string port = std::to_string(m_port);
    const bool hostKnown = hosts.size() == 1 &&
        (m_localSocket
                ? equalsIgnoringAsciiCase(hosts.front(), "localhost")
                : hosts.front() == "127.0.0.1:" + port || equalsIgnoringAsciiCase(hosts.front(), "localhost:" + port));
    if (!hostKnown) {
        return forbidden("unexpected Host");
    }

    const std::optional<std::string_view> segment = firstSegment(request.target);
    const auto matches = [&](std::string_view method, std::string_view word) -> std::optional<Rejection> {
        // The method is compared before the path, so GET /nowhere ends as 405: start and stop
        // reject the method, which outranks the 404 of ping and logs.
        if (request.method != method) {
            return methodNotAllowed();
        }
        if (!segment || *segment != word) {
            return notFound();
        }
        return std::nullopt;
    };

    const auto ping = [&]() -> RouteResult {
        if (auto rejected = matches("GET", "ping")) {
            return *rejected;
        }
        return text(m_token);
    };
    const auto start = [&]() -> RouteResult {
        if (auto rejected = matches("POST", "start")) {
            return *rejected;
        }
        const auto types = request.headerValues("Content-Type");
        // A browser form cannot send this type, and a script on a foreign page needs permission
        // first. The rejection outranks the 404 and 405 of the other routes.
        if (types.size() != 1 || !isJsonMediaType(types.front())) {
            return rejectWith(403, "Forbidden: the start body must be sent as application/json");
        }
        // The session leaves the body empty when it reports an error, so this must come before
        // parsing.
        if (request.bodyError) {
            return rejectWith(400, "Request body read error: " + *request.bodyError);
        }
        std::string error;
        const std::optional<StartParams> params = StartParams::parse(request.body, error);
        if (!params) {
            return rejectWith(400, "Request body deserialize error: " + error);
        }
        // The application takes an empty 200 for a started core and anything else for a
        // failure; a refusal by the checks is a refusal, the rest failed inside.
        std::string reason = m_core.startCoreFor(*params, request.caller);
        // From here on failures are returned as responses, not rejections, so they end the search
        // and combine never weighs them.
        if (reason.empty()) {
            return text({});
        }
        // Not the caller's fault nor the service's: the start can be asked again once the
        // other user's core is stopped.
        if (reason == kCoreInUse) {
            return HttpResponse{409, RouteDispatcher::kTextPlain, std::move(reason)};
        }
        // Searching backwards from position 0 can match only at the start, so the word later in a
        // reason still gives 500.
        const int status = reason.rfind("Unauthorized:", 0) == 0 ? 403 : 500;
        return HttpResponse{status, RouteDispatcher::kTextPlain, std::move(reason)};
    };
    const auto stop = [&]() -> RouteResult {
        if (auto rejected = matches("POST", "stop")) {
            return *rejected;
        }
        if (!m_core.stopCoreFor(request.caller)) {
            return forbidden("the core was started by another user");
        }
        return text({});
    };
    const auto logs = [&]() -> RouteResult {
        if (auto rejected = matches("GET", "logs")) {
            return *rejected;
        }
        std::optional<std::string> lines = m_core.readLogsFor(request.caller);
        // Empty logs are still a 200; only a missing value means refusal.
        if (!lines) {
            return forbidden("the core was started by another user");
        }
        return HttpResponse{200, "text/plain", std::move(*lines)};
    };

    std::optional<Rejection> combined;
    // Each lambda has its own type, so std::function gives the list a common one. The order is
    // safe to change only with combine in mind, which favours the earlier route on equal status.
    for (const auto& route : {std::function<RouteResult()>(ping), std::function<RouteResult()>(start),
             std::function<RouteResult()>(stop), std::function<RouteResult()>(logs)}) {
        RouteResult result = route();
        if (auto* response = std::get_if<HttpResponse>(&result)) {
            return std::move(*response);
        }
        Rejection rejection = std::get<Rejection>(std::move(result));
        combined = combined ? combine(std::move(*combined), std::move(rejection)) : std::move(rejection);
    }
    // Each route that gave no response left a rejection, so combined holds a value here.
    return combined->response;
}

}  // namespace veskar::service
