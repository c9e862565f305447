/*
 * Derives one build's names, ports and configuration sources from its brand texts. Texts are
 * decoded to UTF-16, trimmed, then cleaned or hashed unit by unit, and the results come back as
 * UTF-8 or numbers. A port or name given in the texts wins when it is usable; otherwise it is
 * derived from the brand word. The getters without arguments pass BrandTextSet::built() to their
 * overloads, and nothing is cached between calls.
 */
#include "brand/Brand.h"

#include "brand/BrandTexts.h"

#include <charconv>

namespace veskar {

namespace {

// Each character listed lies in the basic plane, so one code unit is enough to decide, and
// surrogate halves are never trimmed. U+FEFF counts as space, which drops a byte order mark at the
// start of a text.
bool isUnicodeSpace(char16_t u)
{
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0x85 || u == 0xA0 || u == 0x1680 ||
        (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000 ||
        u == 0xFEFF;
}

std::u16string trim16(std::u16string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isUnicodeSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && isUnicodeSpace(text[end - 1])) {
        --end;
    }
    return std::u16string(text.substr(begin, end - begin));
}

// Lowers A-Z and the Latin-1 capitals, whose small letters lie 0x20 higher, as U+00C9 becomes
// U+00E9. U+00D7 is the multiplication sign and has no case. Other letters keep their case and are
// hashed with it.
char16_t toLower16(char16_t u)
{
    if ((u >= u'A' && u <= u'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) {
        return static_cast<char16_t>(u + 0x20);
    }
    return u;
}

// 32-bit FNV-1a over whole UTF-16 code units.
std::uint32_t fnv1a32Units(std::u16string_view units)
{
    std::uint32_t h = 2166136261u;
    for (const char16_t u : units) {
        h ^= static_cast<std::uint32_t>(u);
        // The unsigned product wraps modulo 2^32, which the hash relies on. For ASCII text the
        // result equals the byte-wise FNV-1a.
        h *= 16777619u;
    }
    return h;
}

// A trimmed decimal integer (an optional sign, then digits) within 1024..65535.
bool parsePort(std::string_view text, int& port)
{
    const std::string trimmed = trimUnicode(text);
    std::string_view digits = trimmed;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return false;
    }
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Both tests are needed: ec catches missing digits and a value too large for long long, ptr
    // catches trailing text, so "8080x" is refused.
    if (ec != std::errc() || ptr != digits.data() + digits.size()) {
        return false;
    }
    if (negative) {
        value = -value;
    }
    if (value < 1024 || value > 65535) {
        return false;
    }
    port = static_cast<int>(value);
    return true;
}

// Uses the configured port when parsePort accepts it, otherwise maps the hash of the lowered brand
// word and suffix into base..base + modulus - 1. With base 42000 and modulus 6000, a hash of 12345
// gives 42000 + 345 = 42345.
int portOrFallback(std::string_view text, const std::string& brandWord, std::string_view suffix, std::uint32_t modulus,
    int base)
{
    int port = 0;
    if (parsePort(text, port)) {
        return port;
    }
    std::u16string input = utf8ToUtf16(brandWord);
    for (char16_t& u : input) {
        u = toLower16(u);
    }
    input += utf8ToUtf16(suffix);
    return base + static_cast<int>(fnv1a32Units(input) % modulus);
}

}  // namespace

BrandTextSet BrandTextSet::built()
{
    // The values are matched to the fields by position and the fields are all strings, so a
    // changed order on either side would still build and put a text in the wrong field.
    return BrandTextSet{brand_texts::kBrandWord, brand_texts::kDataDirSuffix, brand_texts::kBinaryName,
        brand_texts::kMixedPort, brand_texts::kDnsPort, brand_texts::kHelperPort, brand_texts::kHelperTag,
        brand_texts::kConfigSources};
}

std::u16string utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (b0 < 0x80) {
            cp = b0;
        } else {
            // need is the number of continuation bytes and min the smallest code point that length
            // may encode. A stray continuation byte matches no branch, leaves need at 0 and
            // becomes U+FFFD.
            std::size_t need = 0;
            char32_t min = 0;
            if ((b0 & 0xE0) == 0xC0) {
                need = 1, cp = b0 & 0x1F, min = 0x80;
            } else if ((b0 & 0xF0) == 0xE0) {
                need = 2, cp = b0 & 0x0F, min = 0x800;
            } else if ((b0 & 0xF8) == 0xF0) {
                need = 3, cp = b0 & 0x07, min = 0x10000;
            }
            bool ok = need > 0;
            for (std::size_t k = 1; ok && k <= need; ++k) {
                if (i + k >= text.size()) {
                    ok = false;
                    break;
                }
                const auto b = static_cast<unsigned char>(text[i + k]);
                if ((b & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                cp = (cp << 6) | (b & 0x3F);
            }
            // Refuses overlong forms, values past U+10FFFF and encoded surrogates. C3 A9 gives (3
            // << 6) | 0x29 = 0xE9 and passes; C0 80 gives 0, below its min of 0x80, and fails.
            if (ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
                len = need + 1;
            } else {
                cp = 0xFFFD;
                // Only the lead byte is skipped, so a valid character right behind a broken one is
                // still decoded.
                len = 1;
            }
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A high surrogate pairs only with a low one directly after it, and the extra ++i steps
        // over that second unit: D83D DE00 becomes U+1F600.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string trimUnicode(std::string_view text)
{
    return utf16ToUtf8(trim16(utf8ToUtf16(text)));
}

std::string Brand::sanitizeSegment(std::string_view text)
{
    std::u16string units = trim16(utf8ToUtf16(text));
    std::string out;
    out.reserve(units.size());
    for (const char16_t u : units) {
        const bool keep =
            (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-';
        out.push_back(keep ? static_cast<char>(u) : '_');
    }
    return out;
}

std::uint32_t Brand::fnv1a32(std::string_view text)
{
    return fnv1a32Units(utf8ToUtf16(text));
}

int Brand::mixedPort(const BrandTextSet& t)
{
    return portOrFallback(t.mixedPort, t.brandWord, ":mixed", 20000, 20000);
}

std::string Brand::dnsListen(const BrandTextSet& t)
{
    return "0.0.0.0:" + std::to_string(portOrFallback(t.dnsPort, t.brandWord, ":dns", 6000, 42000));
}

int Brand::helperPort(const BrandTextSet& t)
{
    return portOrFallback(t.helperPort, t.brandWord, "", 20000, 40000);
}

std::string Brand::windowsHelperServiceName(const BrandTextSet& t)
{
    return sanitizeSegment(t.brandWord) + "HelperService";
}

std::string Brand::binaryName(const BrandTextSet& t)
{
    std::string name = sanitizeSegment(t.binaryName);
    // Falls back from the binary name to the brand word and then to a fixed name, so the result is
    // never empty.
    if (name.empty()) {
        name = sanitizeSegment(t.brandWord);
    }
    return name.empty() ? std::string("Veskar") : name;
}

std::string Brand::dataDirSuffix(const BrandTextSet& t)
{
    const std::string suffix = sanitizeSegment(t.dataDirSuffix);
    return suffix.empty() ? sanitizeSegment(t.brandWord) : suffix;
}

std::string Brand::helperTag(const BrandTextSet& t)
{
    const std::string tag = trimUnicode(t.helperTag);
    return tag.empty() ? "2024125-" + sanitizeSegment(t.brandWord) : tag;
}

std::vector<std::string> Brand::configSources(const BrandTextSet& t)
{
    const std::string text = trimUnicode(t.configSources);
    if (text.empty()) {
        return {std::string(kBuiltInConfigSource)};
    }
    std::vector<std::string> sources;
    std::size_t start = 0;
    // The bound includes text.size() so that the loop ends only once start has passed the end: the
    // last piece sets start to size + 1. The text "a, b,,c" gives a, b and c.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            comma = text.size();
        }
        std::string piece = trimUnicode(std::string_view(text).substr(start, comma - start));
        if (!piece.empty()) {
            sources.push_back(std::move(piece));
        }
        start = comma + 1;
    }
    return sources;
}

int Brand::mixedPort()
{
    return mixedPort(BrandTextSet::built());
}
std::string Brand::dnsListen()
{
    return dnsListen(BrandTextSet::built());
}
int Brand::helperPort()
{
    return helperPort(BrandTextSet::built());
}
std::string Brand::windowsHelperServiceName()
{
    return windowsHelperServiceName(BrandTextSet::built());
}
std::string Brand::binaryName()
{
    return binaryName(BrandTextSet::built());
}
std::string Brand::dataDirSuffix()
{
    return dataDirSuffix(BrandTextSet::built());
}
std::string Brand::helperTag()
{
    return helperTag(BrandTextSet::built());
}
std::vector<std::string> Brand::configSources()
{
    return configSources(BrandTextSet::built());
}

}  // namespace veskar
