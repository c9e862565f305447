/*
 * Provides the small HTTP text helpers that the other parts share: header lookup, splitting a
 * target, percent coding, form parsing and ready-made responses. The functions keep no state.
 * parseForm() builds on percentDecode(), and the JSON response goes through the general text
 * response.
 */
#include "HttpMessage.h"

#include <algorithm>
#include <cctype>

namespace veskar::devpanel {

namespace {

// The size test comes first because std::equal reads as many characters from b as a has. The casts
// matter since tolower is undefined for negative char values.
bool equalNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

// The pointer refers into the list itself, so it is valid only while the list lives unchanged.
const std::string* findHeader(const HeaderList& headers, std::string_view name)
{
    for (const auto& [key, value] : headers) {
        if (equalNoCase(key, name))
            return &value;
    }
    return nullptr;
}

HttpResponse HttpResponse::json(int status, const std::string& body)
{
    return text(status, "application/json", body);
}

HttpResponse HttpResponse::text(int status, const std::string& contentType, const std::string& body)
{
    HttpResponse response;
    response.status = status;
    response.headers.emplace_back("Content-Type", contentType);
    response.body = body;
    return response;
}

HttpResponse HttpResponse::dropped()
{
    HttpResponse response;
    response.dropConnection = true;
    return response;
}

std::pair<std::string, std::string> splitTarget(std::string_view target)
{
    // Only the first "?" splits: "/a?b=1?c" gives "/a" and "b=1?c".
    const auto mark = target.find('?');
    if (mark == std::string_view::npos)
        return {std::string(target), {}};
    return {std::string(target.substr(0, mark)), std::string(target.substr(mark + 1))};
}

std::string percentDecode(std::string_view text, bool plusIsBlank)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An escape needs two hex digits after the sign; "%4" at the end or "%zz" is copied
        // through as it stands.
        if (c == '%' && i + 2 < text.size()) {
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                // "%2F" gives 2 * 16 + 15 = 47, the slash.
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += (plusIsBlank && c == '+') ? ' ' : c;
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> parseForm(std::string_view text)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    while (!text.empty()) {
        const auto amp = text.find('&');
        const auto piece = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        // Empty pieces are skipped, so "a=1&&b" yields a with "1" and b with an empty value.
        if (piece.empty())
            continue;
        // Splitting happens before decoding, so an escaped "%3D" or "%26" stays part of its name
        // or value.
        const auto eq = piece.find('=');
        if (eq == std::string_view::npos)
            pairs.emplace_back(percentDecode(piece, true), std::string());
        else
            pairs.emplace_back(percentDecode(piece.substr(0, eq), true), percentDecode(piece.substr(eq + 1), true));
    }
    return pairs;
}

std::string percentEncode(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // The shift and the mask index kHex, so the byte must be unsigned: 0xE9 picks E and 9.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

}  // namespace veskar::devpanel
