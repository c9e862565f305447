/*
 * These tests pin how the helper's settings are made from texts: each text is trimmed, a blank one
 * gives way to its default, and a port text that is not a whole number from 1 to 65535 falls back
 * to the default port. One test holds the built-in values against the application's brand
 * constants, and the last one checks the token made from a digest text and a configuration.
 */
#include "service/hub/HelperConfig.h"

#include "brand/Brand.h"

#include <gtest/gtest.h>

namespace veskar::service {
namespace {

struct PortCase {
    const char* text;
    std::uint16_t port;
};

TEST(HelperConfigPort, ParsesTheTrimmedTextOrFallsBack)
{
    // The cases stand on both sides of each edge: 65535 is kept while 65536 gives 47890, one
    // leading plus is accepted and two are not, and blanks are dropped at the ends but refused
    // inside, as in "8 0".
    const PortCase cases[] = {
        {"16783", 16783},
        {" \t16783\n", 16783},
        {"\xE3\x80\x80"
         "16783",
            16783},  // ideographic space
        {"+80", 80},
        {"00080", 80},
        {"65535", 65535},
        {"65536", 47890},
        {"99999999999999999999", 47890},
        {"0", 47890},
        {"-1", 47890},
        {"+", 47890},
        {"-", 47890},
        {"++80", 47890},
        {"", 47890},
        {"   ", 47890},
        {"80a", 47890},
        {"8 0", 47890},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HelperConfig::parsePort(c.text), c.port) << "[" << c.text << "]";
    }
}

TEST(HelperConfigTexts, BlankTextsTakeTheirDefaults)
{
    const HelperConfig blank = HelperConfig::fromTexts("  ", "", "");
    EXPECT_EQ(blank.serviceName, "VeskarHelperService");
    EXPECT_EQ(blank.tag, "2024125");
    EXPECT_EQ(blank.port, 47890);

    const HelperConfig given = HelperConfig::fromTexts(" tolmirHelperService ", "16783", " 2024125-tolmir ");
    EXPECT_EQ(given.serviceName, "tolmirHelperService");
    EXPECT_EQ(given.tag, "2024125-tolmir");
    EXPECT_EQ(given.port, 16783);
}

TEST(HelperConfigTexts, ThisBuildAgreesWithTheApplicationsBrandConstants)
{
    const HelperConfig& config = HelperConfig::built();
    EXPECT_EQ(config.serviceName, Brand::windowsHelperServiceName());
    EXPECT_EQ(config.port, Brand::helperPort());
    EXPECT_EQ(config.tag, Brand::helperTag());
}

TEST(HelperToken, IsTheTrimmedDigestElseTheTag)
{
    const HelperConfig config = HelperConfig::fromTexts("", "", "2024125-tolmir");
    EXPECT_EQ(helperToken("", config), "2024125-tolmir");
    EXPECT_EQ(helperToken("  \n", config), "2024125-tolmir");
    EXPECT_EQ(helperToken("  abc123\t", config), "abc123");
}

}  // namespace
}  // namespace veskar::service
