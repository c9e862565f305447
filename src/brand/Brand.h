#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veskar {

/// The texts one build is branded with, as the build gives them (each may be empty).
struct BrandTextSet {
    std::string brandWord;
    std::string dataDirSuffix;
    std::string binaryName;
    std::string mixedPort;
    std::string dnsPort;
    std::string helperPort;
    std::string helperTag;
    std::string configSources;

    /// The texts of this build (the generated brand header).
    static BrandTextSet built();
};

/// Names and ports derived from the brand texts. Without state: every getter computes its
/// value from the texts each time, so the results never change while the process runs.
/// The overloads without arguments read this build's texts; the others serve tests and tools.
/// Texts are UTF-8; the rules work on UTF-16 code units so that every edition derives the
/// same names and ports from the same brand word.
class Brand {
public:
    static int mixedPort();
    static std::string dnsListen();
    static int helperPort();
    static std::string windowsHelperServiceName();
    static std::string binaryName();
    static std::string dataDirSuffix();
    static std::string helperTag();
    static std::vector<std::string> configSources();

    static int mixedPort(const BrandTextSet& texts);
    static std::string dnsListen(const BrandTextSet& texts);
    static int helperPort(const BrandTextSet& texts);
    static std::string windowsHelperServiceName(const BrandTextSet& texts);
    static std::string binaryName(const BrandTextSet& texts);
    static std::string dataDirSuffix(const BrandTextSet& texts);
    static std::string helperTag(const BrandTextSet& texts);
    static std::vector<std::string> configSources(const BrandTextSet& texts);

    /// Trims the text and replaces every UTF-16 code unit outside a-z, A-Z, 0-9, "_" and "-"
    /// by one "_" (a character outside the basic plane becomes two).
    static std::string sanitizeSegment(std::string_view text);
    /// 32-bit FNV-1a over the UTF-16 code units of the text (whole units, not bytes).
    static std::uint32_t fnv1a32(std::string_view text);

    /// The remote-configuration source used when the build names none.
    static constexpr std::string_view kBuiltInConfigSource = "cfg.veskar.net";
};

/// UTF-8 to UTF-16; malformed sequences become U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);
/// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);
/// Trims Unicode white space at both ends.
std::string trimUnicode(std::string_view text);

}  // namespace veskar
