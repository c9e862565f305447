/*
 * Exercises StartupEntry against the current user's registry. The fixture picks a value name of
 * its own, removes it before and after each test, and offers helpers that read and write the Run
 * and StartupApproved values directly. Tests prepare one side with those helpers and check the
 * other through StartupEntry, or the reverse.
 */
#include "platform/win32/StartupEntry.h"
#include "platform/win32/StartupApproval.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// Against the real registry of the test prefix, read and written here with the system's own
// calls so the expectations do not rest on the code under test.
namespace veskar::win32 {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr const wchar_t* kRun = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kApproved = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
constexpr const char* kPath = R"(C:\Program Files\Quorvel Test\Quorvel.exe)";
// The wide, quoted form of kPath; the two must be changed together, or the expectations stop
// matching.
constexpr const wchar_t* kQuotedPath = LR"("C:\Program Files\Quorvel Test\Quorvel.exe")";

class StartupEntryTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time from touching each other's
        // values.
        m_name = "VeskarStartupTest" + std::to_string(GetCurrentProcessId());
        // Widening character by character is enough because the name holds only ASCII letters and
        // digits.
        m_wideName = std::wstring(m_name.begin(), m_name.end());
        clear();
    }
    void TearDown() override { clear(); }

    void clear()
    {
        // The results are ignored because deleting a value that is not there fails, which is the
        // usual case before a test.
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kRun, m_wideName.c_str());
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kApproved, m_wideName.c_str());
    }
    void setRun(const std::wstring& text)
    {
        // The size is in bytes and includes the terminating null, as REG_SZ data requires.
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kRun, m_wideName.c_str(), REG_SZ, text.c_str(),
                      static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
    }
    void setApproval(const Bytes& bytes)
    {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kApproved, m_wideName.c_str(), REG_BINARY, bytes.data(),
                      static_cast<DWORD>(bytes.size())),
            ERROR_SUCCESS);
    }
    std::optional<std::wstring> run() const
    {
        wchar_t buffer[1024];
        DWORD size = sizeof buffer;
        if (RegGetValueW(HKEY_CURRENT_USER, kRun, m_wideName.c_str(), RRF_RT_REG_SZ, nullptr, buffer, &size) !=
            ERROR_SUCCESS) {
            return std::nullopt;
        }
        // RegGetValueW guarantees a terminating null for string types, so the buffer can be read
        // as a C string.
        return std::wstring(buffer);
    }
    std::optional<Bytes> approval() const
    {
        // A value longer than 64 bytes makes the call fail and is reported as absent; the
        // approvals used here have at most 12.
        Bytes buffer(64);
        DWORD size = static_cast<DWORD>(buffer.size());
        if (RegGetValueW(HKEY_CURRENT_USER, kApproved, m_wideName.c_str(), RRF_RT_REG_BINARY, nullptr, buffer.data(),
                &size) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        // The call has replaced size with the number of bytes stored, so the comparison sees the
        // exact length.
        buffer.resize(size);
        return buffer;
    }

    std::string m_name;
    std::wstring m_wideName;
};

TEST_F(StartupEntryTest, ReadsTheEntryAsTheSystemListShowsIt)
{
    struct Case {
        const char* what;
        std::optional<std::wstring> run;
        std::optional<Bytes> approval;
        bool enabled;
    };
    const Case cases[] = {
        {"no entry", std::nullopt, std::nullopt, false},
        {"approval absent", kQuotedPath, std::nullopt, true},
        {"approval short", kQuotedPath, Bytes{3}, true},
        {"approval enabled", kQuotedPath, Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
        {"approval disabled", kQuotedPath, Bytes{3, 0, 0, 0, 0xA0, 0x3B, 0x6E, 0x11, 0xC2, 0x59, 0xDA, 0x01}, false},
        {"program moved", LR"("C:\Old Place\Quorvel.exe")", Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
        {"path not quoted", LR"(C:\Program Files\Quorvel Test\Quorvel.exe)", std::nullopt, false},
    };
    for (const Case& c : cases) {
        // Without this, a row that leaves a value out would still see the one written by the row
        // before.
        clear();
        if (c.run) {
            setRun(*c.run);
        }
        if (c.approval) {
            setApproval(*c.approval);
        }
        EXPECT_EQ(StartupEntry(m_name, kPath).isEnabled(), c.enabled) << c.what;
    }
}

TEST_F(StartupEntryTest, EnableWritesTheQuotedPathAndSwitchesAnOffEntryOn)
{
    // Start from an entry that is off for two reasons, an old path and the off bit, so enable has
    // to replace both values.
    setRun(LR"("C:\Old Place\Quorvel.exe")");
    setApproval(Bytes{3, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8});
    StartupEntry entry(m_name, kPath);
    ASSERT_FALSE(entry.isEnabled());

    EXPECT_TRUE(entry.enable());
    EXPECT_EQ(run(), std::wstring(kQuotedPath));
    EXPECT_EQ(approval(), enabledApprovalValue());
    EXPECT_TRUE(entry.isEnabled());
}

TEST_F(StartupEntryTest, DisableRemovesBothValuesAndSucceedsWhenNoneIsThere)
{
    StartupEntry entry(m_name, kPath);
    ASSERT_TRUE(entry.enable());

    EXPECT_TRUE(entry.disable());
    EXPECT_FALSE(run().has_value());
    EXPECT_FALSE(approval().has_value());
    EXPECT_FALSE(entry.isEnabled());
    // Nothing is left to remove here, and that still counts as success.
    EXPECT_TRUE(entry.disable());
}

TEST_F(StartupEntryTest, PathOutsideTheAsciiRangeSurvivesTheRoundTrip)
{
    // The bytes are UTF-8: C3 BC is U+00FC, E5 BA 94 is U+5E94 and E7 94 A8 is U+7528. The
    // registry must hold those characters as UTF-16.
    const std::string path = "C:\\Users\\J\xC3\xBCrgen\\\xE5\xBA\x94\xE7\x94\xA8\\Quorvel.exe";
    StartupEntry entry(m_name, path);
    ASSERT_TRUE(entry.enable());
    EXPECT_EQ(run(), std::wstring(L"\"C:\\Users\\J\u00FCrgen\\\u5E94\u7528\\Quorvel.exe\""));
    EXPECT_TRUE(entry.isEnabled());
}

}  // namespace
}  // namespace veskar::win32
