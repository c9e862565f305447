#pragma once

#include "GeoSources.h"

#include <string>
#include <utility>
#include <vector>

namespace veskar {

/// The four geo-data files the core reads, written from the source list: two MaxMind DB files
/// (countries and autonomous systems) and two protobuf lists (networks and domains by code).
namespace GeoDataFiles {
/// File name and content of each file, in the order the core's home folder lists them.
std::vector<std::pair<std::string, std::string>> build(const GeoSources& sources);

/// "geoip.metadb": each network maps to {"country": {"iso_code": code}}.
std::string countryDatabase(const GeoSources& sources);
/// "ASN.mmdb": each network maps to {"autonomous_system_number", "autonomous_system_organization"}.
std::string asnDatabase(const GeoSources& sources);
/// "GeoIP.dat": a list of {code, networks as address bytes and prefix length}.
std::string networkLists(const GeoSources& sources);
/// "GeoSite.dat": a list of {code, domains as match type and value}.
std::string domainLists(const GeoSources& sources);
}  // namespace GeoDataFiles

}  // namespace veskar
