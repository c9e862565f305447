#pragma once

#include "IpNetwork.h"

#include <cstdint>
#include <string>
#include <vector>

namespace veskar {

/// The committed list the sample geo-data files are written from: country codes and
/// autonomous systems with their networks, and domain lists by code.
struct GeoSources {
    struct Country {
        std::string code;
        std::vector<IpNetwork> networks;
    };
    struct Asn {
        std::uint32_t number = 0;
        std::string organization;
        std::vector<IpNetwork> networks;
    };
    /// How a domain entry matches, numbered as the domain lists store it.
    enum class DomainType { keyword = 0, regexp = 1, domain = 2, full = 3 };
    struct Domain {
        DomainType type = DomainType::domain;
        std::string value;
    };
    struct Site {
        std::string code;
        std::vector<Domain> domains;
    };

    /// Seconds since the epoch written as the build time, so the files are the same at every
    /// build.
    std::uint64_t buildEpoch = 0;
    std::vector<Country> countries;
    std::vector<Asn> asns;
    std::vector<Site> sites;

    /// Reads the JSON text of the list. Throws GeoSourceError naming the first entry that is
    /// not usable (codes are upper-case letters, digits, "-" and "_").
    static GeoSources parse(const std::string& jsonText);
};

}  // namespace veskar
