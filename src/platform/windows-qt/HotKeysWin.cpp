#include "platform/HotKeys.h"

#include "platform/win32/HotKeyCodes.h"
#include "platform/win32/ThreadHotKeys.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QHash>

#include <windows.h>

namespace veskar {

namespace {

// RegisterHotKey for the thread of the application's event loop; the WM_HOTKEY messages are
// taken from that loop's native messages.
class WindowsHotKeys final : public HotKeys, public QAbstractNativeEventFilter {
public:
    WindowsHotKeys() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~WindowsHotKeys() override
    {
        unregisterAll();
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool available() const override { return true; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override
    {
        if (eventType != "windows_dispatcher_MSG" && eventType != "windows_generic_MSG") {
            return false;
        }
        const MSG* msg = static_cast<const MSG*>(message);
        const auto id = win32::hotKeyIdOf(msg->message, msg->wParam);
        if (!id) {
            return false;
        }
        // A message of a registration replaced since has no entry any more.
        if (const auto entry = m_entries.constFind(*id); entry != m_entries.constEnd()) {
            emit activated(entry.value());
        }
        *result = 0;
        return true;
    }

protected:
    void unregisterAll() override
    {
        for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it) {
            win32::ThreadHotKeys::unregisterHotKey(it.key());
        }
        m_entries.clear();
    }

    HotKeyOutcome registerKey(int index, const HotKeyBinding& binding) override
    {
        // Every registration gets an identifier not used before, so a message still queued
        // for an earlier list can never fire an entry of the current one.
        const int id = m_nextId;
        m_nextId = m_nextId == win32::ThreadHotKeys::kLastId ? win32::ThreadHotKeys::kFirstId : m_nextId + 1;
        const HotKeyOutcome outcome = win32::ThreadHotKeys::registerHotKey(id, binding);
        if (outcome == HotKeyOutcome::registered) {
            m_entries.insert(id, index);
        }
        return outcome;
    }

private:
    QHash<int, int> m_entries;  ///< registration identifier -> list entry
    int m_nextId = win32::ThreadHotKeys::kFirstId;
};

}  // namespace

std::unique_ptr<HotKeys> createHotKeys()
{
    return std::make_unique<WindowsHotKeys>();
}

}  // namespace veskar
