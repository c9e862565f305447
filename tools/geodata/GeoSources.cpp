/*
 * Reads the JSON source list into plain structures and checks each entry on the way. The helpers
 * build on each other: text() and list() fetch through member(), code() goes through text() and
 * networks() through list(). Each takes a `where` phrase that names the entry in error messages.
 * The first unusable entry throws GeoSourceError, so a caller gets a complete list or none.
 */
#include "GeoSources.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <utility>

namespace veskar {

namespace {

using Json = nlohmann::json;

// Returns a reference into `object`, so the parsed document must outlive its use. find() also
// reports nothing for a value that is not an object, so a bare number in a list ends in the same
// "has no" error as a missing key.
const Json& member(const Json& object, const char* key, const std::string& where)
{
    const auto it = object.find(key);
    if (it == object.end()) {
        throw GeoSourceError(where + " has no \"" + key + "\"");
    }
    return *it;
}

std::string text(const Json& object, const char* key, const std::string& where)
{
    const Json& value = member(object, key, where);
    // The type test must come first, since get_ref() throws the JSON library's own error for
    // anything but a string. Empty text is refused too.
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        throw GeoSourceError(where + ": \"" + key + "\" is not a text");
    }
    return value.get<std::string>();
}

// An empty list passes here; callers that need at least one item check for that themselves.
const Json& list(const Json& object, const char* key, const std::string& where)
{
    const Json& value = member(object, key, where);
    if (!value.is_array()) {
        throw GeoSourceError(where + ": \"" + key + "\" is not a list");
    }
    return value;
}

std::string code(const Json& object, const std::string& where)
{
    std::string value = text(object, "code", where);
    // all_of() would accept an empty string, but text() has already refused that. "US" and
    // "TEST-1" pass, "us" does not.
    const bool plain = std::all_of(value.begin(), value.end(),
        [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'; });
    if (!plain) {
        throw GeoSourceError(where + ": the code " + value + " is not upper-case letters and digits");
    }
    return value;
}

std::vector<IpNetwork> networks(const Json& object, const std::string& where)
{
    std::vector<IpNetwork> out;
    for (const Json& entry : list(object, "networks", where)) {
        if (!entry.is_string()) {
            throw GeoSourceError(where + ": a network is not a text");
        }
        // IpNetwork::parse() throws its own GeoSourceError, which names the network but not the
        // entry it belongs to.
        out.push_back(IpNetwork::parse(entry.get<std::string>()));
    }
    if (out.empty()) {
        throw GeoSourceError(where + " lists no networks");
    }
    return out;
}

// Splits an entry at its known prefix: "full:example.org" gives the type full and the value
// "example.org". No prefix begins with another, so the order of the table does not matter. A
// prefix with nothing after it matches none and is refused.
GeoSources::Domain domain(const std::string& entry, const std::string& where)
{
    static const std::array<std::pair<std::string_view, GeoSources::DomainType>, 4> kinds{{
        {"keyword:", GeoSources::DomainType::keyword},
        {"regexp:", GeoSources::DomainType::regexp},
        {"domain:", GeoSources::DomainType::domain},
        {"full:", GeoSources::DomainType::full},
    }};
    for (const auto& [prefix, type] : kinds) {
        if (entry.starts_with(prefix) && entry.size() > prefix.size()) {
            return {type, entry.substr(prefix.size())};
        }
    }
    throw GeoSourceError(where + ": the domain entry " + entry + " is not keyword:, regexp:, domain: or full:");
}

}  // namespace

GeoSources GeoSources::parse(const std::string& jsonText)
{
    // The last argument turns exceptions off, so broken JSON comes back as a discarded value. That
    // is no object either, and both cases end in the GeoSourceError below.
    const Json root = Json::parse(jsonText, nullptr, false);
    if (!root.is_object()) {
        throw GeoSourceError("the source list is not a JSON object");
    }
    GeoSources sources;
    const Json& epoch = member(root, "build-epoch", "the source list");
    // Readers take a build time of 0 for missing metadata.
    if (!epoch.is_number_unsigned() || epoch.get<std::uint64_t>() == 0) {
        throw GeoSourceError("the source list: \"build-epoch\" is not a positive whole number of seconds");
    }
    sources.buildEpoch = epoch.get<std::uint64_t>();
    for (const Json& entry : list(root, "countries", "the source list")) {
        const std::string where = "a country";
        // The code is read first so that errors in the networks can name the country.
        Country country{code(entry, where), {}};
        country.networks = networks(entry, "the country " + country.code);
        sources.countries.push_back(std::move(country));
    }
    for (const Json& entry : list(root, "asns", "the source list")) {
        const Json& number = member(entry, "number", "an autonomous system");
        // Negative numbers and fractions are not stored as unsigned and fail the first test. The
        // limit keeps the cast below exact: 4294967295 passes, while 4294967296 would otherwise be
        // cut to 0.
        if (!number.is_number_unsigned() || number.get<std::uint64_t>() > 0xFFFFFFFFu) {
            throw GeoSourceError("an autonomous system has no valid number");
        }
        const std::string where = "the autonomous system " + std::to_string(number.get<std::uint64_t>());
        sources.asns.push_back(Asn{static_cast<std::uint32_t>(number.get<std::uint64_t>()),
            text(entry, "organization", where), networks(entry, where)});
    }
    for (const Json& entry : list(root, "sites", "the source list")) {
        Site site{code(entry, "a site list"), {}};
        const std::string where = "the site list " + site.code;
        for (const Json& name : list(entry, "domains", where)) {
            if (!name.is_string()) {
                throw GeoSourceError(where + ": a domain entry is not a text");
            }
            site.domains.push_back(domain(name.get<std::string>(), where));
        }
        if (site.domains.empty()) {
            throw GeoSourceError(where + " lists no domains");
        }
        sources.sites.push_back(std::move(site));
    }
    return sources;
}

}  // namespace veskar
