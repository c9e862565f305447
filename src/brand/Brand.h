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
namespace Brand {
int mixedPort();
std::string dnsListen();
int helperPort();
std::string windowsHelperServiceName();
std::string binaryName();
std::string dataDirSuffix();
std::string helperTag();
std::vector<std::string> configSources();

int mixedPort(const BrandTextSet& texts);
std::string dnsListen(const BrandTextSet& texts);
int helperPort(const BrandTextSet& texts);
std::string windowsHelperServiceName(const BrandTextSet& texts);
std::string binaryName(const BrandTextSet& texts);
std::string dataDirSuffix(const BrandTextSet& texts);
std::string helperTag(const BrandTextSet& texts);
std::vector<std::string> configSources(const BrandTextSet& texts);

/// Trims the text and replaces every UTF-16 code unit outside a-z, A-Z, 0-9, "_" and "-"
/// by one "_" (a character outside the basic plane becomes two).
std::string sanitizeSegment(std::string_view text);
/// 32-bit FNV-1a over the UTF-16 code units of the text (whole units, not bytes).
std::uint32_t fnv1a32(std::string_view text);

/// The name the application shows itself under: window title, tray, start-up entry, TUN device
/// and the files it exports.
inline constexpr char kDisplayName[] = "Quorvel";

/// The remote-configuration source used when the build names none.
inline constexpr std::string_view kBuiltInConfigSource = "cfg.veskar.net";
}  // namespace Brand

/// UTF-8 to UTF-16; malformed sequences become U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);
/// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);
/// Trims Unicode white space at both ends.
std::string trimUnicode(std::string_view text);

}  // namespace veskar
