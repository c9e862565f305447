#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veskar::devpanel {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

/// First value of a header, names compared without regard to case; empty when absent.
const std::string* findHeader(const HeaderList& headers, std::string_view name);

struct HttpRequest {
    std::string method;
    std::string target;  // path and query as received
    HeaderList headers;
    std::string body;
};

/// What a session does with a request: answer it, answer it late, or drop the connection.
struct HttpResponse {
    int status = 200;
    HeaderList headers;
    std::string body;
    bool dropConnection = false;
    std::int64_t delayMs = 0;  // before anything is sent
    std::int64_t stallMs = 0;  // between the first and the second half of the body

    static HttpResponse json(int status, const std::string& body);
    static HttpResponse text(int status, const std::string& contentType, const std::string& body);
    static HttpResponse dropped();
};

/// Splits a request target into its path and its raw query (without "?").
std::pair<std::string, std::string> splitTarget(std::string_view target);
/// Decodes "%XX" escapes and, for form and query components, "+" as a blank.
std::string percentDecode(std::string_view text, bool plusIsBlank);
/// Parses "a=1&b=2" into ordered, decoded pairs.
std::vector<std::pair<std::string, std::string>> parseForm(std::string_view text);
std::string percentEncode(std::string_view text);

}  // namespace veskar::devpanel
