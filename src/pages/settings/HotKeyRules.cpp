/*
 * Holds the hotkey page's decisions as plain functions, without widgets or storage. Key events
 * pass through HeldKeys::apply and seed into a set of physical keys; recorded turns that set and
 * the current event into a new record, and confirm judges the record against the stored ones.
 * modifierKeys ties these steps together by mapping a modifier to its physical keys.
 */
#include "pages/settings/HotKeyRules.h"

#include "shell/KeyboardKeys.h"

#include <QStringList>

#include <algorithm>

namespace veskar {
namespace {

constexpr int kFn = 0x12;
constexpr int kCapsLock = 0x70039;

constexpr KeyboardModifier kModifierOrder[] = {KeyboardModifier::alt, KeyboardModifier::capsLock,
    KeyboardModifier::control, KeyboardModifier::fn, KeyboardModifier::meta, KeyboardModifier::shift};

}  // namespace

const QList<int>& HotKeyRules::modifierKeys(KeyboardModifier modifier)
{
    // Where a modifier has two keys the left one comes first, and seed and subtitle rely on that
    // through first(). For Alt, HID usage 0xE2 is the left key and 0xE6 the right one.
    static const QList<int> alt{0x700E2, 0x700E6};
    static const QList<int> capsLock{kCapsLock};
    static const QList<int> control{0x700E0, 0x700E4};
    static const QList<int> fn{kFn};
    static const QList<int> meta{0x700E3, 0x700E7};
    static const QList<int> shift{0x700E1, 0x700E5};
    switch (modifier) {
    case KeyboardModifier::alt:
        return alt;
    case KeyboardModifier::capsLock:
        return capsLock;
    case KeyboardModifier::control:
        return control;
    case KeyboardModifier::fn:
        return fn;
    case KeyboardModifier::meta:
        return meta;
    case KeyboardModifier::shift:
        break;
    }
    return shift;
}

QList<HotAction> HotKeyRules::actions()
{
    return {HotAction::start, HotAction::view, HotAction::mode, HotAction::proxy, HotAction::tun};
}

QString HotKeyRules::subtitle(const HotKeyAction& record, const QString& noHotKey)
{
    if (!record.key) {
        return noHotKey;
    }
    QStringList modifiers;
    for (const KeyboardModifier modifier : record.modifiers) {
        modifiers.append(KeyboardKeys::label(modifierKeys(modifier).first()));
    }
    const QString key = KeyboardKeys::label(*record.key);
    return modifiers.isEmpty() ? key : modifiers.join(QLatin1Char(' ')) + QLatin1Char('+') + key;
}

bool HotKeyRules::systemCanRegister(const HotKeyAction& record)
{
    // A missing key compares unequal to kFn, so an empty record passes here. Callers that care
    // must test the key themselves.
    return record.key != kFn && !record.modifiers.contains(KeyboardModifier::capsLock) &&
        !record.modifiers.contains(KeyboardModifier::fn);
}

void HotKeyRules::HeldKeys::apply(const KeyEvent& event)
{
    if (event.kind == KeyEvent::Kind::up) {
        m_keys.remove(event.key);
    } else {
        // A repeat inserts a key that is already in the set, which changes nothing.
        m_keys.insert(event.key);
    }
}

void HotKeyRules::HeldKeys::seed(const std::set<KeyboardModifier>& held)
{
    for (const KeyboardModifier modifier : held) {
        const QList<int>& keys = modifierKeys(modifier);
        // With right Ctrl (0x700E4) already in the set, left Ctrl (0x700E0) is not added.
        // Otherwise it would remain there after the right key came up, and Ctrl would still count
        // as held.
        if (std::none_of(keys.begin(), keys.end(), [this](int key) { return m_keys.contains(key); })) {
            m_keys.insert(keys.first());
        }
    }
}

std::optional<HotKeyAction> HotKeyRules::recorded(const HotKeyAction& edited, const KeyEvent& event,
    const QSet<int>& held)
{
    if (event.kind == KeyEvent::Kind::up) {
        return std::nullopt;
    }
    HotKeyAction next = edited;
    next.key = event.key;
    next.modifiers.clear();
    for (const KeyboardModifier modifier : kModifierOrder) {
        const QList<int>& keys = modifierKeys(modifier);
        const bool isHeld = std::any_of(keys.begin(), keys.end(), [&held](int key) { return held.contains(key); });
        // With Ctrl held, pressing K gives K with control. Pressing right Shift (0x700E5) gives
        // that key with control only, because a key cannot be its own modifier.
        if (isHeld && !keys.contains(event.key)) {
            next.modifiers.insert(modifier);
        }
    }
    return next;
}

HotKeyRules::Confirm HotKeyRules::confirm(const HotKeyAction& edited, const QList<HotKeyAction>& stored)
{
    if (!edited.key || edited.modifiers.empty()) {
        return Confirm::incomplete;
    }
    // The edited key is known to be set here, so actions stored without a key never match.
    const bool taken = std::any_of(stored.begin(), stored.end(), [&edited](const HotKeyAction& other) {
        return other.key == edited.key && other.modifiers == edited.modifiers;
    });
    return taken ? Confirm::conflict : Confirm::store;
}

HotKeyAction HotKeyRules::removed(HotAction action)
{
    HotKeyAction record;
    record.action = action;
    return record;
}

}  // namespace veskar
