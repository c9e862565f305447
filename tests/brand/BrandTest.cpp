/*
 * Checks how service names, ports, tags and configuration sources are derived from a set of brand
 * texts. Each derivation has a form that takes a BrandTextSet, filled by hand in most tests, and a
 * form without arguments that must agree with the texts of the build. A port text that cannot be
 * used is replaced by a number hashed from the brand word, so it stays the same from run to run.
 * Names are cleaned per UTF-16 code unit, and so is the hash computed.
 */
#include "brand/Brand.h"
#include "brand/BrandTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veskar {
namespace {

// Only the brand word is set. The other texts keep their defaults, which sends the derivations to
// their fallbacks.
BrandTextSet withBrand(std::string word)
{
    BrandTextSet t;
    t.brandWord = std::move(word);
    return t;
}

// Texts branded like the shipped build, written here so that the derivations are checked the
// same way in a build with other brand texts.
BrandTextSet shippedTexts()
{
    BrandTextSet t = withBrand("tolmir");
    t.mixedPort = "16780";
    t.dnsPort = "16782";
    t.helperPort = "16783";
    t.helperTag = "2024125-tolmir";
    t.configSources = "cfg.veskar.net,https://config.veskar.net/encrypt.json";
    return t;
}

TEST(BrandDerivations, ShippedTextsGiveTheirNamesAndPorts)
{
    const BrandTextSet t = shippedTexts();
    EXPECT_EQ(Brand::mixedPort(t), 16780);
    // The DNS text holds only a port; the listen address on all interfaces is added by the
    // derivation.
    EXPECT_EQ(Brand::dnsListen(t), "0.0.0.0:16782");
    EXPECT_EQ(Brand::helperPort(t), 16783);
    EXPECT_EQ(Brand::helperTag(t), "2024125-tolmir");
    EXPECT_EQ(Brand::windowsHelperServiceName(t), "tolmirHelperService");
    EXPECT_EQ(Brand::binaryName(t), "tolmir");
    EXPECT_EQ(Brand::dataDirSuffix(t), "tolmir");
    EXPECT_EQ(Brand::configSources(t),
        (std::vector<std::string>{"cfg.veskar.net", "https://config.veskar.net/encrypt.json"}));
}

TEST(BrandBuildTexts, GettersDeriveFromTheGeneratedHeader)
{
    // First the set is compared with the generated constants, then each getter with its explicit
    // form. No brand text is spelled out, so this holds for a build with any brand.
    const BrandTextSet built = BrandTextSet::built();
    EXPECT_EQ(built.brandWord, brand_texts::kBrandWord);
    EXPECT_EQ(built.dataDirSuffix, brand_texts::kDataDirSuffix);
    EXPECT_EQ(built.binaryName, brand_texts::kBinaryName);
    EXPECT_EQ(built.mixedPort, brand_texts::kMixedPort);
    EXPECT_EQ(built.dnsPort, brand_texts::kDnsPort);
    EXPECT_EQ(built.helperPort, brand_texts::kHelperPort);
    EXPECT_EQ(built.helperTag, brand_texts::kHelperTag);
    EXPECT_EQ(built.configSources, brand_texts::kConfigSources);

    EXPECT_EQ(Brand::mixedPort(), Brand::mixedPort(built));
    EXPECT_EQ(Brand::dnsListen(), Brand::dnsListen(built));
    EXPECT_EQ(Brand::helperPort(), Brand::helperPort(built));
    EXPECT_EQ(Brand::helperTag(), Brand::helperTag(built));
    EXPECT_EQ(Brand::windowsHelperServiceName(), Brand::windowsHelperServiceName(built));
    EXPECT_EQ(Brand::binaryName(), Brand::binaryName(built));
    EXPECT_EQ(Brand::dataDirSuffix(), Brand::dataDirSuffix(built));
    EXPECT_EQ(Brand::configSources(), Brand::configSources(built));
    const auto sources = Brand::configSources();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(sources.empty());
    for (const auto& s : sources) {
        // Plain http would let anyone on the path rewrite the gateway list.
        if (s.rfind("http://", 0) == 0) {
            // rfind with position 0 can match only at the start, so it is a prefix test. Plain
            // http is accepted only towards a loopback address.
            EXPECT_EQ(s.rfind("http://127.", 0), 0u) << s;
        }
    }
}

// port is read only when accepted is true; the refused rows put 0 there.
struct PortCase {
    const char* text;
    bool accepted;
    int port;
};

class BrandPortText : public ::testing::TestWithParam<PortCase> { };

TEST_P(BrandPortText, AcceptsOnly1024To65535ElseFallsBack)
{
    const PortCase c = GetParam();
    BrandTextSet t = withBrand("tolmir");
    t.mixedPort = c.text;
    t.helperPort = c.text;
    t.dnsPort = c.text;
    if (c.accepted) {
        EXPECT_EQ(Brand::mixedPort(t), c.port);
        EXPECT_EQ(Brand::helperPort(t), c.port);
        EXPECT_EQ(Brand::dnsListen(t), "0.0.0.0:" + std::to_string(c.port));
    } else {
        // The two ranges do not overlap, so the mixed and helper fallbacks can never be the same
        // port.
        const int mixed = Brand::mixedPort(t);
        EXPECT_GE(mixed, 20000);
        EXPECT_LE(mixed, 39999);
        const int helper = Brand::helperPort(t);
        EXPECT_GE(helper, 40000);
        EXPECT_LE(helper, 59999);
        const int dns = std::stoi(Brand::dnsListen(t).substr(8));
        EXPECT_GE(dns, 42000);
        EXPECT_LE(dns, 47999);
    }
}

// Both limits are inclusive. Spaces around the number are trimmed and leading zeros are read as
// decimal, so "016782" gives 16782, but one trailing letter refuses the whole text.
INSTANTIATE_TEST_SUITE_P(Table, BrandPortText,
    ::testing::Values(PortCase{"1023", false, 0}, PortCase{"65536", false, 0}, PortCase{"0", false, 0},
        PortCase{"word", false, 0}, PortCase{"", false, 0}, PortCase{"16780x", false, 0}, PortCase{"1024", true, 1024},
        PortCase{"65535", true, 65535}, PortCase{"  16780 ", true, 16780}, PortCase{"016782", true, 16782}));

TEST(BrandFallback, FollowsFnv1aOfTheLowerCasedBrandWord)
{
    // FNV-1a of ASCII text equals the byte-wise hash: "a" is 0xe40c292c.
    EXPECT_EQ(Brand::fnv1a32("a"), 0xe40c292cu);
    // With no input the hash stays at its FNV-1a starting value.
    EXPECT_EQ(Brand::fnv1a32(""), 2166136261u);
    const BrandTextSet lower = withBrand("tolmir");
    const BrandTextSet upper = withBrand("TOLMIR");
    // The two ports hash different texts, "tolmir:mixed" and "tolmir". The remainder by 20000 runs
    // from 0 to 19999, which gives 20000 to 39999 here and 40000 to 59999 for the helper.
    EXPECT_EQ(Brand::mixedPort(lower), 20000 + static_cast<int>(Brand::fnv1a32("tolmir:mixed") % 20000));
    EXPECT_EQ(Brand::helperPort(lower), 40000 + static_cast<int>(Brand::fnv1a32("tolmir") % 20000));
    EXPECT_EQ(Brand::mixedPort(lower), Brand::mixedPort(upper));
    EXPECT_EQ(Brand::helperPort(lower), Brand::helperPort(upper));
    EXPECT_EQ(Brand::dnsListen(lower), Brand::dnsListen(upper));
    // Names keep the case of the brand word; only the hashed ports ignore it.
    EXPECT_NE(Brand::windowsHelperServiceName(lower), Brand::windowsHelperServiceName(upper));
    // Latin-1 capitals are lower-cased too; characters outside the basic plane stay as they are.
    EXPECT_EQ(Brand::mixedPort(withBrand("\xC3\x89Z\xF0\x9F\x98\x80")),
        20000 + static_cast<int>(Brand::fnv1a32("\xC3\xA9z\xF0\x9F\x98\x80:mixed") % 20000));
}

TEST(BrandFallback, HashesUtf16CodeUnitsNotBytes)
{
    // U+00E9 is one code unit 0x00E9 (two bytes in UTF-8).
    std::uint32_t h = 2166136261u;
    // One round for the one code unit: XOR, then a multiplication that wraps at 32 bits. Hashing
    // the UTF-8 bytes would take two rounds and give another value.
    h = (h ^ 0xE9u) * 16777619u;
    EXPECT_EQ(Brand::fnv1a32("\xC3\xA9"), h);
}

TEST(BrandNames, SanitisePerUtf16CodeUnit)
{
    // Outer spaces are trimmed before replacement, so they leave no underscores; the inner space
    // and the exclamation mark leave one each.
    EXPECT_EQ(Brand::sanitizeSegment("  my brand! "), "my_brand_");
    EXPECT_EQ(Brand::sanitizeSegment("a\xC3\xA9z"), "a_z");
    // A character outside the basic plane is two code units, so two underscores.
    EXPECT_EQ(Brand::sanitizeSegment("x\xF0\x9F\x98\x80y"), "x__y");
    EXPECT_EQ(Brand::sanitizeSegment("ok_-09"), "ok_-09");
    // A name of only spaces comes out empty, so whoever uses it needs a fallback.
    EXPECT_EQ(Brand::sanitizeSegment("   "), "");
}

TEST(BrandNames, EmptyBrandWordFallsBackToFixedNames)
{
    // A brand word of only spaces counts as empty. The service and the binary then get fixed
    // names, the data folder suffix stays empty, and the tag keeps just its prefix with the
    // hyphen.
    const BrandTextSet t = withBrand("   ");
    EXPECT_EQ(Brand::windowsHelperServiceName(t), "HelperService");
    EXPECT_EQ(Brand::binaryName(t), "Veskar");
    EXPECT_EQ(Brand::dataDirSuffix(t), "");
    EXPECT_EQ(Brand::helperTag(t), "2024125-");
}

TEST(BrandNames, ExplicitTextsWinOverTheBrandWord)
{
    BrandTextSet t = withBrand("tol mir");
    EXPECT_EQ(Brand::windowsHelperServiceName(t), "tol_mirHelperService");
    EXPECT_EQ(Brand::binaryName(t), "tol_mir");
    t.binaryName = "Core App";
    t.dataDirSuffix = "dev";
    t.helperTag = "  tag-1 ";
    // An explicit binary name is still cleaned, so its space becomes an underscore. The explicit
    // tag loses its outer spaces.
    EXPECT_EQ(Brand::binaryName(t), "Core_App");
    EXPECT_EQ(Brand::dataDirSuffix(t), "dev");
    EXPECT_EQ(Brand::helperTag(t), "tag-1");
}

struct SourcesCase {
    const char* text;
    std::vector<std::string> expected;
};

TEST(BrandConfigSources, SplitTrimAndDropEmptyPieces)
{
    // A blank text means the built-in source, but a text of only commas and spaces gives an empty
    // list. " a ,, b ," splits into five pieces, of which "a" and "b" remain after trimming.
    const SourcesCase cases[] = {
        {"", {std::string(Brand::kBuiltInConfigSource)}},
        {"   ", {std::string(Brand::kBuiltInConfigSource)}},
        {"a.example, https://b.example/encrypt.json", {"a.example", "https://b.example/encrypt.json"}},
        {" a ,, b ,", {"a", "b"}},
        {" , ,, ", {}},
    };
    for (const auto& c : cases) {
        BrandTextSet t = withBrand("tolmir");
        t.configSources = c.text;
        EXPECT_EQ(Brand::configSources(t), c.expected) << c.text;
    }
}

TEST(BrandUnicode, Utf8RoundTripAndReplacement)
{
    // The last character needs two UTF-16 code units, so this also checks that the pair is joined
    // again.
    EXPECT_EQ(utf16ToUtf8(utf8ToUtf16("a\xC3\xA9\xF0\x9F\x98\x80")), "a\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8ToUtf16("\xFF"), std::u16string(1, u'\uFFFD'));
    // A three-byte sequence cut after two bytes gives one replacement character for each byte, not
    // one for the whole.
    EXPECT_EQ(utf8ToUtf16("\xE4\xB8"), std::u16string(2, u'\uFFFD'));
    // The leading three bytes are U+3000, the ideographic space, which an ASCII-only trim would
    // leave in place.
    EXPECT_EQ(trimUnicode("\xE3\x80\x80 x \t"), "x");
}

}  // namespace
}  // namespace veskar
