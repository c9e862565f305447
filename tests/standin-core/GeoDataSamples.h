#pragma once

// Sound geo-data files of each type, written by the same writer as the files the application
// ships, from the committed source list.

#include "GeoDataFiles.h"

#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace veskar::standin::testing {

/// The sample file of a geo-data type ("GeoIp", "GeoSite", "MMDB", "ASN").
inline const std::string& sampleGeoData(const std::string& type)
{
    static const std::map<std::string, std::string> files = [] {
        std::ifstream in(VESKAR_GEODATA_SOURCES);
        const GeoSources sources =
            GeoSources::parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        return std::map<std::string, std::string>{
            {"GeoIp", GeoDataFiles::networkLists(sources)},
            {"GeoSite", GeoDataFiles::domainLists(sources)},
            {"MMDB", GeoDataFiles::countryDatabase(sources)},
            {"ASN", GeoDataFiles::asnDatabase(sources)},
        };
    }();
    return files.at(type);
}

}  // namespace veskar::standin::testing
