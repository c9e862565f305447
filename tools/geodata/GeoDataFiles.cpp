#include "GeoDataFiles.h"

#include "MmdbWriter.h"
#include "ProtoWriter.h"

namespace veskar {

namespace {

const std::string kDescription = "Veskar sample data: reserved private, documentation and test ranges only";

}  // namespace

std::vector<std::pair<std::string, std::string>> GeoDataFiles::build(const GeoSources& sources)
{
    return {
        {"geoip.metadb", countryDatabase(sources)},
        {"GeoIP.dat", networkLists(sources)},
        {"GeoSite.dat", domainLists(sources)},
        {"ASN.mmdb", asnDatabase(sources)},
    };
}

std::string GeoDataFiles::countryDatabase(const GeoSources& sources)
{
    MmdbWriter writer({"Veskar-Sample-Country", kDescription, sources.buildEpoch});
    for (const auto& country : sources.countries) {
        const MmdbValue record
            = MmdbValue::map({{"country", MmdbValue::map({{"iso_code", MmdbValue::text(country.code)}})}});
        for (const IpNetwork& network : country.networks) {
            writer.insert(network, record);
        }
    }
    return writer.bytes();
}

std::string GeoDataFiles::asnDatabase(const GeoSources& sources)
{
    MmdbWriter writer({"Veskar-Sample-ASN", kDescription, sources.buildEpoch});
    for (const auto& asn : sources.asns) {
        const MmdbValue record = MmdbValue::map({
            {"autonomous_system_number", MmdbValue::uint32(asn.number)},
            {"autonomous_system_organization", MmdbValue::text(asn.organization)},
        });
        for (const IpNetwork& network : asn.networks) {
            writer.insert(network, record);
        }
    }
    return writer.bytes();
}

std::string GeoDataFiles::networkLists(const GeoSources& sources)
{
    ProtoWriter list;
    for (const auto& country : sources.countries) {
        ProtoWriter entry;
        entry.bytes(1, country.code);
        for (const IpNetwork& network : country.networks) {
            const auto* address = reinterpret_cast<const char*>(network.address.data());
            ProtoWriter cidr;
            cidr.bytes(1, std::string_view(address, network.v4 ? 4 : 16));
            cidr.varint(2, static_cast<std::uint64_t>(network.prefix));
            entry.message(2, cidr);
        }
        list.message(1, entry);
    }
    return list.data();
}

std::string GeoDataFiles::domainLists(const GeoSources& sources)
{
    ProtoWriter list;
    for (const auto& site : sources.sites) {
        ProtoWriter entry;
        entry.bytes(1, site.code);
        for (const auto& domain : site.domains) {
            ProtoWriter item;
            item.varint(1, static_cast<std::uint64_t>(domain.type));
            item.bytes(2, domain.value);
            entry.message(2, item);
        }
        list.message(1, entry);
    }
    return list.data();
}

}  // namespace veskar
