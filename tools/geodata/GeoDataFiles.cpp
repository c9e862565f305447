/*
 * Turns the parsed source list into the contents of four files, all in memory; nothing is written
 * to disk here. The two MaxMind DB files go through MmdbWriter, which gets one record per network,
 * and the two protobuf lists share codedList(). Country networks feed both geoip.metadb and
 * GeoIP.dat, so a change to a country shows up in both.
 */
#include "GeoDataFiles.h"

#include "MmdbWriter.h"
#include "ProtoWriter.h"

namespace veskar {

namespace {

const std::string kDescription = "Veskar sample data: reserved private, documentation and test ranges only";

// Both protobuf lists: one entry per group, holding the group's code (field 1) and one message
// per item (field 2).
template<typename Group, typename Item, typename WriteItem>
std::string codedList(const std::vector<Group>& groups, std::vector<Item> Group::*items, WriteItem writeItem)
{
    // A nested protobuf message is preceded by its length, so each entry is filled completely
    // before it goes into the list. A group with three items becomes one entry with field 1 once
    // and field 2 three times.
    ProtoWriter list;
    for (const Group& group : groups) {
        ProtoWriter entry;
        entry.bytes(1, group.code);
        for (const Item& item : group.*items) {
            entry.message(2, writeItem(item));
        }
        list.message(1, entry);
    }
    return list.data();
}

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
        // Depends only on the country, so it is built once and used for each of its networks.
        const MmdbValue record =
            MmdbValue::map({{"country", MmdbValue::map({{"iso_code", MmdbValue::text(country.code)}})}});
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
        // The number is stored with the 32-bit type whatever its size; 64512 still takes only two
        // value bytes.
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
    return codedList(sources.countries, &GeoSources::Country::networks, [](const IpNetwork& network) {
        // The view made from this pointer looks into the network's own array, which stays in place
        // while the message is written.
        const auto* address = reinterpret_cast<const char*>(network.address.data());
        ProtoWriter cidr;
        cidr.bytes(1, std::string_view(address, network.v4 ? 4 : 16));
        cidr.varint(2, static_cast<std::uint64_t>(network.prefix));
        return cidr;
    });
}

std::string GeoDataFiles::domainLists(const GeoSources& sources)
{
    return codedList(sources.sites, &GeoSources::Site::domains, [](const GeoSources::Domain& domain) {
        ProtoWriter item;
        // The enumerator's number itself goes into the file, so renumbering DomainType would
        // change the format. The entry "full:example.org" is written as type 3 with the value
        // "example.org".
        item.varint(1, static_cast<std::uint64_t>(domain.type));
        item.bytes(2, domain.value);
        return item;
    });
}

}  // namespace veskar
