#pragma once

#include "model/HotKeyAction.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace veskar {

/// What the hotkey page decides: the combination texts, the recorder's step over key events,
/// and what its confirm and remove store.
namespace HotKeyRules {

/// The physical keys that count as `modifier` (0x70000 plus the HID usage; Fn is 0x12).
const QList<int>& modifierKeys(KeyboardModifier modifier);

/// The five actions in the order of the page.
QList<HotAction> actions();

/// The row's subtitle: `noHotKey`'s text without a key, else the modifiers' labels joined by
/// blanks, "+" (only with a modifier) and the key's label: "CTRL SHIFT+K".
QString subtitle(const HotKeyAction& record, const QString& noHotKey);

/// Whether the system can take the combination as a system-wide hotkey: Caps Lock and Fn reach
/// neither Windows nor X11 as modifiers, and Fn not as a key either. Such a record is stored
/// all the same, and the row says it is not available.
bool systemCanRegister(const HotKeyAction& record);

/// A key event as the recorder sees it: the physical key and whether it went down (or repeats)
/// or came up.
struct KeyEvent {
    enum class Kind { down, repeat, up };
    Kind kind = Kind::down;
    int key = 0;
};

/// The keys held down, followed from the events the recorder sees. A modifier already held when
/// the recorder opened is added from the event's modifier state (`seed`), by its left key.
class HeldKeys {
public:
    void apply(const KeyEvent& event);
    /// Adds the left key of each modifier in `held` of which no key is known to be down.
    void seed(const std::set<KeyboardModifier>& held);
    const QSet<int>& keys() const { return m_keys; }

private:
    QSet<int> m_keys;
};

/// The recorder's step: nothing for a key going up (the event is not handled and the record
/// stays); otherwise the record with the event's key and, in the modifiers' order, each modifier
/// that has a key held down and none of whose keys is the event's own key.
std::optional<HotKeyAction> recorded(const HotKeyAction& edited, const KeyEvent& event, const QSet<int>& held);

/// What confirm does with the edited record.
enum class Confirm {
    store,
    incomplete,  ///< no key or no modifier: `inputCorrectHotkey`, nothing stored
    conflict,  ///< a stored record (any action's, its own included) has the same combination: `hotkeyConflict`
};
Confirm confirm(const HotKeyAction& edited, const QList<HotKeyAction>& stored);

/// What remove stores: the action without a key and without modifiers.
HotKeyAction removed(HotAction action);

}  // namespace HotKeyRules

}  // namespace veskar
