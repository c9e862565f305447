/*
 * Checks that checkGeoData returns an empty string for a sound file of each type and a message for
 * a broken or mismatched one. Sound bytes come from sampleGeoData, which builds the files once and
 * hands out references. Bad input is mostly made by cutting or patching copies of them, or by
 * passing one type's file under another type's name.
 */
#include "GeoDataFormat.h"

#include "GeoDataSamples.h"

#include <gtest/gtest.h>

namespace veskar::standin {
namespace {

using testing::sampleGeoData;

// sampleGeoData looks these names up with at(), so one missing from its map throws.
const char* const kTypes[] = {"GeoIp", "GeoSite", "MMDB", "ASN"};

TEST(GeoDataFormat, SampleFilesOfEachTypePass)
{
    for (const char* type : kTypes) {
        EXPECT_EQ(checkGeoData(type, sampleGeoData(type)), "") << type;
    }
}

// A MaxMind DB file whose metadata claims more nodes than the file holds.
std::string mmdbWithTooManyNodes()
{
    std::string bytes = sampleGeoData("MMDB");
    const std::string key = "node_count";
    // Searched from the end because the metadata closes the file, and earlier data could hold the
    // same bytes.
    const auto at = bytes.rfind(key);
    // The value follows the key: a uint32 control byte (type 6, size n) and n bytes.
    const auto control = static_cast<std::uint8_t>(bytes[at + key.size()]);
    const std::size_t size = control & 0x1F;
    // Overwriting in place keeps the file length and the value's size: a control byte of 0xC2
    // gives size 2, and the count becomes 0x7F7F, or 32639.
    for (std::size_t i = 0; i < size; ++i) {
        bytes[at + key.size() + 1 + i] = '\x7F';
    }
    return bytes;
}

TEST(GeoDataFormat, BrokenOrForeignFilesFail)
{
    const struct {
        const char* name;
        const char* type;
        std::string bytes;
    } cases[] = {
        {"empty", "GeoIp", ""},
        {"errorPageAsNetworks", "GeoIp", "<html><body>Not found</body></html>"},
        {"errorPageAsDatabase", "MMDB", "<html><body>Not found</body></html>"},
        {"domainsAsNetworks", "GeoIp", sampleGeoData("GeoSite")},
        {"networksAsDomains", "GeoSite", sampleGeoData("GeoIp")},
        {"databaseAsNetworks", "GeoIp", sampleGeoData("MMDB")},
        {"networksAsDatabase", "ASN", sampleGeoData("GeoIp")},
        {"networksCutShort", "GeoIp", sampleGeoData("GeoIp").substr(0, sampleGeoData("GeoIp").size() - 3)},
        {"domainsCutShort", "GeoSite", sampleGeoData("GeoSite").substr(0, sampleGeoData("GeoSite").size() / 2)},
        {"databaseWithoutMetadata", "MMDB", sampleGeoData("MMDB").substr(0, 64)},
        {"databaseMetadataCutShort", "ASN", sampleGeoData("ASN").substr(0, sampleGeoData("ASN").size() - 5)},
        {"databaseTreeLargerThanFile", "MMDB", mmdbWithTooManyNodes()},
        {"unknownType", "Other", sampleGeoData("MMDB")},
    };
    for (const auto& c : cases) {
        EXPECT_NE(checkGeoData(c.type, c.bytes), "") << c.name;
    }
}

}  // namespace
}  // namespace veskar::standin
