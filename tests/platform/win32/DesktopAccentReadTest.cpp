/*
 * Checks which accent colour is read from the current user's DWM registry key. The fixture saves
 * the two values involved and deletes them before each test, so every test starts with neither
 * set, and TearDown puts the saved state back.
 */
#include "platform/win32/DesktopAccent.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>

// Against the real registry of the test prefix, written here with the system's own calls; the
// user's own values are put back afterwards.
namespace veskar::win32 {
namespace {

constexpr const wchar_t* kDwm = L"Software\\Microsoft\\Windows\\DWM";

// The type filter makes a value of another type fail like a missing one; both give nullopt.
std::optional<DWORD> readDword(const wchar_t* name)
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, kDwm, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

// A value that was absent is deleted again rather than written as zero, since absence and zero
// mean different things to the reader.
void restore(const wchar_t* name, std::optional<DWORD> value)
{
    if (value) {
        RegSetKeyValueW(HKEY_CURRENT_USER, kDwm, name, REG_DWORD, &*value, sizeof(DWORD));
    } else {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kDwm, name);
    }
}

class DesktopAccentReadTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_accent = readDword(L"AccentColor");
        m_colorization = readDword(L"ColorizationColor");
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kDwm, L"AccentColor");
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kDwm, L"ColorizationColor");
    }
    void TearDown() override
    {
        restore(L"AccentColor", m_accent);
        restore(L"ColorizationColor", m_colorization);
    }
    static void set(const wchar_t* name, DWORD value)
    {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kDwm, name, REG_DWORD, &value, sizeof(value)), ERROR_SUCCESS);
    }

private:
    std::optional<DWORD> m_accent;
    std::optional<DWORD> m_colorization;
};

TEST_F(DesktopAccentReadTest, ReadsTheAccentTheUserChose)
{
    EXPECT_EQ(DesktopAccent::read(), std::nullopt);
    set(L"ColorizationColor", 0xC4112233u);
    // The stored alpha 0xC4 is replaced by 0xFF; the colour bytes stay in place.
    EXPECT_EQ(DesktopAccent::read(), std::optional<std::uint32_t>(0xFF112233u));
    set(L"AccentColor", 0xFFD77800u);
    // Both values exist now, so this also shows that AccentColor takes precedence.
    EXPECT_EQ(DesktopAccent::read(), std::optional<std::uint32_t>(0xFF0078D7u));
}

TEST_F(DesktopAccentReadTest, AValueOfAnotherTypeIsNoAccent)
{
    // The size is in bytes and includes the terminator, as REG_SZ expects.
    const wchar_t text[] = L"0078D7";
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kDwm, L"AccentColor", REG_SZ, text, sizeof(text)), ERROR_SUCCESS);
    EXPECT_EQ(DesktopAccent::read(), std::nullopt);
}

}  // namespace
}  // namespace veskar::win32
