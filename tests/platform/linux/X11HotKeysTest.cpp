/*
 * Tests global hot keys by watching their effect on the X server from outside. Each fixture test
 * starts its own server, lets the class under test grab combinations there, and probes them from
 * another connection: an access error shows that a combination is held, and faked key presses show
 * which entry is activated. Further tests cover a display that is missing or goes away and compare
 * the key code table with the server's keymap. The session rule at the end is checked without a
 * server.
 */
#include "platform/linux/X11HotKeys.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// Against a real X server (Xvfb on a display it picks itself), with a second client of the
// test's own that grabs keys and presses them through the XTEST extension.
namespace veskar {
namespace {

constexpr unsigned kCtrlAlt = HotKeyModifier::control | HotKeyModifier::alt;
// The same modifiers as kCtrlAlt, but as X's own mask bits: Control 0x04 and Mod1 0x08, together
// 0x0C.
constexpr std::uint16_t kCtrlAltMask = 0x04 | 0x08;
constexpr std::uint16_t kNumLockMask = 0x10;
// X key codes here are the Linux input codes plus 8: left Ctrl is 29 + 8 = 37, and J is 36 + 8 =
// 44.
constexpr std::uint8_t kControlL = 37;
constexpr std::uint8_t kAltL = 64;
constexpr std::uint8_t kNumLock = 77;
// Letters: the server itself takes Ctrl+Alt+F1..F12 for switching consoles.
constexpr std::uint8_t kJ = 44;
constexpr std::uint8_t kK = 45;
constexpr std::uint8_t kL = 46;

// Takes the usage within the HID keyboard page, 0x07, which fills the upper half: 0x0D becomes
// 0x7000D, the J key. 0x0E and 0x0F are K and L.
HotKeyBinding ctrlAlt(std::uint32_t usage)
{
    return HotKeyBinding{0x70000 + usage, kCtrlAlt};
}

// An Xvfb server for the test; it writes the display number it chose when it is ready.
class Xvfb {
public:
    Xvfb()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        // Leaves the display empty, which SetUp reports as a failure.
        if (program.isEmpty()) {
            return;
        }
        // Descriptor 1 is the server's standard output, so the display number can be read from the
        // process.
        m_process.start(program,
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("320x240x24")});
        // Output may arrive in pieces, so this waits for a whole line. It also ends when a wait
        // fails, be it after 30 seconds or because the server exited.
        while (!m_process.canReadLine() && m_process.waitForReadyRead(30000)) {
        }
        const QByteArray number = m_process.readLine().trimmed();
        if (!number.isEmpty()) {
            m_display = ':' + number;
        }
    }
    ~Xvfb() { stop(); }
    // May run twice, from a test and again from the destructor; on a process that has already
    // ended it does nothing.
    void stop()
    {
        m_process.terminate();
        m_process.waitForFinished(10000);
    }
    const QByteArray& display() const { return m_display; }

private:
    QProcess m_process;
    QByteArray m_display;
};

// Another X client.
class Client {
public:
    explicit Client(const QByteArray& display) : m_connection(xcb_connect(display.constData(), nullptr))
    {
        // Keys are grabbed on the root window of the first screen, so a grab applies whichever
        // window has the focus.
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~Client() { xcb_disconnect(m_connection); }

    /// The X error code of grabbing the key, 0 when it was granted.
    int grab(std::uint8_t keycode, std::uint16_t mask)
    {
        // The checked form keeps the error for xcb_request_check instead of putting it in the
        // event queue. The check waits for the server, so the grab is settled when this method
        // returns.
        const auto cookie =
            xcb_grab_key_checked(m_connection, 0, m_root, mask, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t* error = xcb_request_check(m_connection, cookie);
        const int code = error ? error->error_code : 0;
        std::free(error);
        return code;
    }
    /// Presses the keys in order and releases them in reverse order, as the user would.
    void press(std::initializer_list<std::uint8_t> keys)
    {
        for (const std::uint8_t k : keys) {
            xcb_test_fake_input(m_connection, XCB_KEY_PRESS, k, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        }
        // Steps back before reading, so end() itself is never dereferenced.
        for (auto it = keys.end(); it != keys.begin();) {
            xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, *--it, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        }
        xcb_aux_sync();
    }
    /// The key symbols the server's keyboard mapping gives a key code.
    std::vector<std::uint32_t> keysyms(std::uint8_t keycode)
    {
        // Asks for a single key code, so all symbols in the reply belong to that key, one for each
        // group and shift level.
        auto* reply =
            xcb_get_keyboard_mapping_reply(m_connection, xcb_get_keyboard_mapping(m_connection, keycode, 1), nullptr);
        std::vector<std::uint32_t> out;
        if (reply) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
            out.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
            std::free(reply);
        }
        return out;
    }

private:
    // Waits for a reply whose content does not matter. Asking for it flushes the requests still
    // buffered, and as a server handles one client's requests in order, the faked keys have been
    // processed once it arrives.
    void xcb_aux_sync()
    {
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
};

// The server is a member, so each test has a fresh one without grabs or lock states from another
// test.
class X11HotKeysTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_xvfb.display().isEmpty()) << "Xvfb did not start"; }

    Xvfb m_xvfb;
};

TEST_F(X11HotKeysTest, ARegisteredCombinationIsHeldAgainstOtherClients)
{
    X11HotKeys keys(m_xvfb.display());
    ASSERT_TRUE(keys.available());
    ASSERT_EQ(keys.replace({ctrlAlt(0x0D)}), QList<HotKeyOutcome>{HotKeyOutcome::registered});

    Client other(m_xvfb.display());
    EXPECT_EQ(other.grab(kJ, kCtrlAltMask), XCB_ACCESS);
    // X compares modifiers exactly: with Num Lock on the state is 0x0C | 0x10 = 0x1C, which needs
    // a grab of its own.
    EXPECT_EQ(other.grab(kJ, kCtrlAltMask | kNumLockMask), XCB_ACCESS);

    // The next grab comes over another connection, so it succeeds only if the release has reached
    // the server by the time replace returns.
    keys.replace({});
    EXPECT_EQ(other.grab(kJ, kCtrlAltMask), 0);
}

TEST_F(X11HotKeysTest, ACombinationAnotherClientHoldsIsRefusedAndLeavesNothingBehind)
{
    Client holder(m_xvfb.display());
    // Takes only the plain mask, so the Num Lock variant of the same key stays free for others.
    ASSERT_EQ(holder.grab(kK, kCtrlAltMask), 0);

    X11HotKeys keys(m_xvfb.display());
    EXPECT_EQ(keys.replace({ctrlAlt(0x0E), ctrlAlt(0x0F)}),
        (QList<HotKeyOutcome>{HotKeyOutcome::refused, HotKeyOutcome::registered}));

    // The lock-key variants of the refused combination were given up again.
    Client third(m_xvfb.display());
    EXPECT_EQ(third.grab(kK, kCtrlAltMask | kNumLockMask), 0);
    EXPECT_EQ(third.grab(kL, kCtrlAltMask), XCB_ACCESS);
}

TEST_F(X11HotKeysTest, PressingTheCombinationActivatesItsEntryWhateverNumLocksState)
{
    // The entry that is never pressed comes first, so J and L sit at positions 1 and 2 and the
    // signal's argument has to be the position in the list.
    X11HotKeys keys(m_xvfb.display());
    ASSERT_EQ(keys.replace(
                  {HotKeyBinding{0x70010, HotKeyModifier::shift | HotKeyModifier::meta}, ctrlAlt(0x0D), ctrlAlt(0x0F)}),
        (QList<HotKeyOutcome>{HotKeyOutcome::registered, HotKeyOutcome::registered, HotKeyOutcome::registered}));
    QSignalSpy spy(&keys, &HotKeys::activated);
    Client user(m_xvfb.display());

    user.press({kControlL, kAltL, kJ});
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), 1);

    // Switches Num Lock on, so L arrives with the extra modifier bit.
    user.press({kNumLock});
    user.press({kControlL, kAltL, kL});
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), 2);
    user.press({kNumLock});
}

TEST_F(X11HotKeysTest, WithoutADisplayEveryEntryIsUnavailable)
{
    X11HotKeys keys("not a display");
    EXPECT_FALSE(keys.available());
    EXPECT_EQ(keys.replace({ctrlAlt(0x0D)}), QList<HotKeyOutcome>{HotKeyOutcome::unavailable});
}

TEST_F(X11HotKeysTest, ADisplayThatWentAwayRegistersNothing)
{
    X11HotKeys keys(m_xvfb.display());
    ASSERT_EQ(keys.replace({ctrlAlt(0x0D)}), QList<HotKeyOutcome>{HotKeyOutcome::registered});
    // Breaks the connection under a living object. J, registered a moment ago, must now be
    // reported as unavailable like the new entry.
    m_xvfb.stop();
    EXPECT_EQ(keys.replace({ctrlAlt(0x0D), ctrlAlt(0x0E)}),
        (QList<HotKeyOutcome>{HotKeyOutcome::unavailable, HotKeyOutcome::unavailable}));
    EXPECT_FALSE(keys.available());
}

// The table's key codes land on the keys the server's own US keymap names.
TEST_F(X11HotKeysTest, TableAgreesWithTheServersKeymap)
{
    // Symbols of printable ASCII characters equal their character codes, so 0x04 + 9 = 0x0D pairs
    // with 'j'. The digits run from 1 to 9 in usage order, with 0 after them at 0x27, which is why
    // it is listed apart.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> expected;  // usage, key symbol
    for (std::uint32_t i = 0; i < 26; ++i) {
        expected.emplace_back(0x04 + i, 'a' + i);
    }
    for (std::uint32_t i = 0; i < 9; ++i) {
        expected.emplace_back(0x1E + i, '1' + i);
    }
    for (std::uint32_t i = 0; i < 12; ++i) {
        expected.emplace_back(0x3A + i, 0xFFBE + i);  // F1..F12
    }
    for (std::uint32_t i = 0; i < 9; ++i) {
        expected.emplace_back(0x59 + i, 0xFFB1 + i);  // keypad 1..9
    }
    const std::pair<std::uint32_t, std::uint32_t> others[] = {{0x27, '0'}, {0x28, 0xFF0D}, {0x29, 0xFF1B},
        {0x2A, 0xFF08}, {0x2B, 0xFF09}, {0x2C, ' '}, {0x2D, '-'}, {0x2E, '='}, {0x2F, '['}, {0x30, ']'}, {0x31, '\\'},
        {0x32, '\\'}, {0x33, ';'}, {0x34, '\''}, {0x35, '`'}, {0x36, ','}, {0x37, '.'}, {0x38, '/'}, {0x39, 0xFFE5},
        {0x46, 0xFF61}, {0x47, 0xFF14}, {0x48, 0xFF13}, {0x49, 0xFF63}, {0x4A, 0xFF50}, {0x4B, 0xFF55}, {0x4C, 0xFFFF},
        {0x4D, 0xFF57}, {0x4E, 0xFF56}, {0x4F, 0xFF53}, {0x50, 0xFF51}, {0x51, 0xFF54}, {0x52, 0xFF52}, {0x53, 0xFF7F},
        {0x54, 0xFFAF}, {0x55, 0xFFAA}, {0x56, 0xFFAD}, {0x57, 0xFFAB}, {0x58, 0xFF8D}, {0x62, 0xFFB0}, {0x63, 0xFFAE},
        {0x64, '<'}, {0x65, 0xFF67}, {0xE0, 0xFFE3}, {0xE1, 0xFFE1}, {0xE2, 0xFFE9}, {0xE3, 0xFFEB}, {0xE4, 0xFFE4},
        {0xE5, 0xFFE2}, {0xE7, 0xFFEC}};
    expected.insert(expected.end(), std::begin(others), std::end(others));

    Client client(m_xvfb.display());
    for (const auto& [usage, keysym] : expected) {
        const auto keycode = X11KeyCodes::keycodeOf(0x70000 + usage);
        ASSERT_TRUE(keycode.has_value()) << std::hex << usage;
        const auto syms = client.keysyms(*keycode);
        // Searches all symbols of the key, since the expected one need not come first: a keypad
        // digit shares its key with a navigation symbol.
        EXPECT_NE(std::find(syms.begin(), syms.end(), keysym), syms.end())
            << "usage 0x" << std::hex << usage << " key code " << std::dec << int(*keycode);
    }
}

TEST(X11HotKeysSession, GrabsReachEveryProgramOnlyInAnX11Session)
{
    struct Case {
        const char* display;
        const char* wayland;
        const char* session;
        bool grabs;
    };
    // Grabs are expected only with an X display named, no Wayland display and a session type other
    // than "wayland". Either Wayland sign is enough to rule them out, while an empty session type
    // does not.
    const Case cases[] = {
        {":0", "", "x11", true},
        {":0", "", "", true},
        {":1", "wayland-0", "wayland", false},
        {":1", "wayland-0", "", false},
        {":1", "", "wayland", false},
        {"", "", "x11", false},
        {"", "wayland-0", "wayland", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(X11HotKeys::sessionOffersGrabs(c.display, c.wayland, c.session), c.grabs)
            << c.display << " " << c.wayland << " " << c.session;
    }
}

}  // namespace
}  // namespace veskar
