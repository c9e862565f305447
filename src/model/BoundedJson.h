#pragma once

#include "model/Json.h"

#include <QByteArray>

#include <stdexcept>
#include <string_view>

namespace veskar {

/// A document nested deeper than outside JSON may be.
class JsonDepthError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace json {

/// How deeply JSON from outside (panel, configuration, resolvers, time and update services,
/// the core, stored data) may nest objects and arrays. Copying, writing and destroying a value
/// recurse once per level, so a deeper document could exhaust the stack; real documents stay
/// well below this.
inline constexpr int kMaxDepth = 128;

/// Whether the text opens more than `maxDepth` objects and arrays inside each other (brackets
/// inside strings do not count). Only a prefix the parser would accept matters: at the first
/// unmatched closing bracket the parser stops anyway.
bool nestsDeeperThan(std::string_view text, int maxDepth = kMaxDepth);

/// Parses JSON from outside; a document nested deeper than `kMaxDepth` is refused before it is
/// built. Throws JsonDepthError, or the library's parse error for malformed text.
template<class J = OrderedJson> J parseBounded(std::string_view text)
{
    if (nestsDeeperThan(text)) {
        throw JsonDepthError("JSON nested deeper than " + std::to_string(kMaxDepth) + " levels");
    }
    return J::parse(text.begin(), text.end());
}

template<class J = OrderedJson> J parseBounded(const QByteArray& bytes)
{
    return parseBounded<J>(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

template<class J = OrderedJson> J parseBounded(const char* text)
{
    return parseBounded<J>(std::string_view(text));
}

/// As parseBounded, but malformed or too deep text gives a discarded value instead of failing.
template<class J = OrderedJson> J parseBoundedOrDiscarded(std::string_view text)
{
    if (nestsDeeperThan(text)) {
        return J(J::value_t::discarded);
    }
    return J::parse(text.begin(), text.end(), nullptr, false);
}

template<class J = OrderedJson> J parseBoundedOrDiscarded(const QByteArray& bytes)
{
    return parseBoundedOrDiscarded<J>(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

template<class J = OrderedJson> J parseBoundedOrDiscarded(const char* text)
{
    return parseBoundedOrDiscarded<J>(std::string_view(text));
}

}  // namespace json
}  // namespace veskar
