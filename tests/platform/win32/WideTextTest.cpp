/*
 * Checks the conversion between UTF-8 and wide text in both directions. Valid text must come back
 * unchanged and, on Windows, match the system's conversion; broken text must turn into U+FFFD
 * instead of being dropped.
 */
#include "platform/win32/WideText.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace veskar::win32 {
namespace {

TEST(WideText, ValidTextSurvivesTheRoundTripUnitForUnit)
{
    struct Case {
        const char* utf8;
        std::wstring wide;
    };
    const Case cases[] = {
        {"", L""},
        {"C:\\Program Files\\Veskar\\VeskarCore.exe", L"C:\\Program Files\\Veskar\\VeskarCore.exe"},
        {"D:\\Benutzer\\J\xc3\xbcrgen", L"D:\\Benutzer\\J\u00fcrgen"},
        {"\xe8\x8a\x82\xe7\x82\xb9", L"\u8282\u70b9"},
        // Outside the basic plane: a surrogate pair.
        {"\xf0\x9f\x98\x80", {wchar_t(0xD83D), wchar_t(0xDE00)}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toWide(c.utf8), c.wide) << c.utf8;
        EXPECT_EQ(fromWide(c.wide), c.utf8) << c.utf8;
#ifdef _WIN32
        // The same as the system's own conversion.
        const std::string text = c.utf8;
        // The first call only measures and the second fills. For the empty row the size is 0, and
        // so the result is an empty string as well.
        const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        std::wstring system(static_cast<std::size_t>(size), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), system.data(), size);
        EXPECT_EQ(toWide(text), system) << c.utf8;
#endif
    }
}

TEST(WideText, BrokenTextBecomesReplacementCharacters)
{
    EXPECT_EQ(toWide("a\xff"), (std::wstring{L'a', wchar_t(0xFFFD)}));
    // A lone high surrogate becomes EF BF BD and the letter after it survives. The 'b' is appended
    // separately because it would otherwise be read as part of the hex escape.
    EXPECT_EQ(fromWide(std::wstring{wchar_t(0xD800), L'b'}), std::string("\xef\xbf\xbd") + 'b');
}

}  // namespace
}  // namespace veskar::win32
