/*
 * Converts a hotkey record to and from JSON through one shared field table, so reading and writing
 * use the same keys and cannot drift apart.
 */
#include "model/HotKeyAction.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

constexpr auto kHotKeyActionFields =
    json::fieldTable<HotKeyAction>("HotKeyAction", json::field("action", &HotKeyAction::action).isRequired(),
        json::field("key", &HotKeyAction::key), json::field("modifiers", &HotKeyAction::modifiers));

}  // namespace

HotKeyAction HotKeyAction::fromJson(const OrderedJson& object)
{
    return kHotKeyActionFields.read(object);
}

OrderedJson HotKeyAction::toJson() const
{
    return kHotKeyActionFields.write(*this);
}

}  // namespace veskar
