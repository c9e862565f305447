#include "model/HotKeyAction.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

constexpr auto kFields =
    json::fieldTable<HotKeyAction>("HotKeyAction", json::field("action", &HotKeyAction::action).isRequired(),
        json::field("key", &HotKeyAction::key), json::field("modifiers", &HotKeyAction::modifiers));

}  // namespace

HotKeyAction HotKeyAction::fromJson(const OrderedJson& object)
{
    return kFields.read(object);
}

OrderedJson HotKeyAction::toJson() const
{
    return kFields.write(*this);
}

}  // namespace veskar
