/*
 * Checks hot key registration against the running system, with real key presses and competing
 * threads. A hot key belongs to the thread that registered it: its WM_HOTKEY messages arrive in
 * that thread's queue and that thread must release it. So each test reads and unregisters where it
 * registered, and uses a second thread to play the other program.
 */
#include "platform/win32/ThreadHotKeys.h"
#include "platform/win32/HotKeyCodes.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <thread>

namespace veskar::win32 {
namespace {

const HotKeyBinding kCtrlAltF9{0x70042, HotKeyModifier::control | HotKeyModifier::alt};

// Registration from another thread, which Windows treats like another program.
HotKeyOutcome registerOnAnotherThread(int id, const HotKeyBinding& binding)
{
    HotKeyOutcome outcome = HotKeyOutcome::unavailable;
    std::thread other([&] {
        outcome = ThreadHotKeys::registerHotKey(id, binding);
        // Released on the registering thread, as Windows requires, so a successful attempt leaves
        // nothing held for later tests.
        ThreadHotKeys::unregisterHotKey(id);
    });
    other.join();
    return outcome;
}

// Presses and releases the keys as the user would.
void press(std::initializer_list<WORD> keys)
{
    std::vector<INPUT> inputs;
    for (const WORD vk : keys) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        inputs.push_back(in);
    }
    // Keys are released in reverse order: Ctrl, Alt, F9 go down, then F9, Alt, Ctrl come up, six
    // events in one SendInput call.
    for (auto it = keys.end(); it != keys.begin();) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = *--it;
        in.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(in);
    }
    ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
}

// The identifier of the next WM_HOTKEY of this thread; nothing when none arrives in time.
std::optional<int> nextHotKey(DWORD timeoutMs)
{
    const DWORD deadline = GetTickCount() + timeoutMs;
    for (;;) {
        MSG msg;
        // The queue is emptied before waiting, because the wait below wakes only for input that
        // arrived after the last look. Messages other than hot keys are dropped.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (const auto id = hotKeyIdOf(msg.message, msg.wParam)) {
                return id;
            }
        }
        const DWORD now = GetTickCount();
        // The signed difference stays right when the tick count wraps: a deadline of 0x10 seen at
        // 0xFFFFFFF0 leaves 32 ms. Testing it first also keeps a passed deadline from becoming a
        // huge unsigned wait.
        if (static_cast<LONG>(deadline - now) <= 0 ||
            MsgWaitForMultipleObjects(0, nullptr, FALSE, deadline - now, QS_ALLINPUT) == WAIT_TIMEOUT) {
            return std::nullopt;
        }
    }
}

TEST(ThreadHotKeys, RegisteredCombinationArrivesAndIsHeldAgainstOthers)
{
    ASSERT_EQ(ThreadHotKeys::registerHotKey(41, kCtrlAltF9), HotKeyOutcome::registered);
    // The identifier differs on purpose, so the refusal comes from the combination and not from a
    // repeated number.
    EXPECT_EQ(registerOnAnotherThread(42, kCtrlAltF9), HotKeyOutcome::refused);

    press({VK_CONTROL, VK_MENU, VK_F9});
    EXPECT_EQ(nextHotKey(5000), 41);

    ThreadHotKeys::unregisterHotKey(41);
    EXPECT_EQ(registerOnAnotherThread(42, kCtrlAltF9), HotKeyOutcome::registered);
}

TEST(ThreadHotKeys, HeldByAnotherRegistrantIsRefused)
{
    const HotKeyBinding shiftWinF10{0x70043, HotKeyModifier::shift | HotKeyModifier::meta};
    std::thread holder;
    // Both events are manual-reset and start unsignalled.
    HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    holder = std::thread([&] {
        ThreadHotKeys::registerHotKey(7, shiftWinF10);
        SetEvent(held);
        // The holder stays alive until told, since its registration would end with the thread.
        WaitForSingleObject(release, INFINITE);
        ThreadHotKeys::unregisterHotKey(7);
    });
    WaitForSingleObject(held, INFINITE);
    EXPECT_EQ(ThreadHotKeys::registerHotKey(8, shiftWinF10), HotKeyOutcome::refused);
    SetEvent(release);
    // After the join the holder has surely unregistered, so the next attempt cannot race with it.
    holder.join();
    CloseHandle(held);
    CloseHandle(release);
    EXPECT_EQ(ThreadHotKeys::registerHotKey(8, shiftWinF10), HotKeyOutcome::registered);
    ThreadHotKeys::unregisterHotKey(8);
}

TEST(ThreadHotKeys, CombinationsWindowsCannotRegisterAreUnsupported)
{
    // Each row fails for its own reason: a modifier Windows lacks, Fn as the key, no modifier, and
    // a key outside the table.
    const HotKeyBinding cases[] = {
        {0x70042, HotKeyModifier::control | HotKeyModifier::capsLock},
        {0x12, HotKeyModifier::control | HotKeyModifier::alt},  // Fn as the key
        {0x70042, 0}, {0x70066, HotKeyModifier::control | HotKeyModifier::alt},  // not in the table
    };
    for (const HotKeyBinding& b : cases) {
        EXPECT_EQ(ThreadHotKeys::registerHotKey(50, b), HotKeyOutcome::unsupported) << std::hex << b.key;
    }
}

// The table's US virtual keys agree with the system's own US layout for every key whose
// virtual key follows the layout.
TEST(ThreadHotKeys, TableAgreesWithTheUsLayout)
{
    // Passing this layout explicitly keeps the result independent of the layout active on the
    // machine.
    const HKL us = LoadKeyboardLayoutW(L"00000409", 0);
    ASSERT_NE(us, nullptr);
    for (const WindowsKey& k : windowsKeys()) {
        if (k.followsLayout) {
            EXPECT_EQ(MapVirtualKeyExW(k.scanCode, MAPVK_VSC_TO_VK_EX, us), k.virtualKey) << std::hex << k.physicalKey;
        }
    }
}

}  // namespace
}  // namespace veskar::win32
