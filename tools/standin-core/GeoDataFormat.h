#pragma once

#include <string>
#include <string_view>

namespace veskar::standin {

/// Checks downloaded geo data before it replaces a file the core reads: "GeoIp" is a list of
/// networks by code and "GeoSite" a list of domains by code (both protobuf), "MMDB" and "ASN"
/// are MaxMind DB files. Returns "" for a sound file, else what is wrong with it.
std::string checkGeoData(const std::string& type, std::string_view bytes);

}  // namespace veskar::standin
