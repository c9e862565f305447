#include "model/HotKeyAction.h"

namespace veskar {

HotKeyAction HotKeyAction::fromJson(const OrderedJson& object)
{
    return json::inRecord("HotKeyAction", [&] {
        json::requireObject(object, "HotKeyAction");
        HotKeyAction out;
        out.action = json::requiredEnum<HotAction>(object, "action");
        out.key = json::optInt(object, "key");
        if (const OrderedJson* list = json::field(object, "modifiers")) {
            if (!list->is_array()) {
                json::fail("modifiers", "expected a list");
            }
            for (const auto& item : *list) {
                out.modifiers.insert(json::toEnum<KeyboardModifier>(item, "modifiers"));
            }
        }
        return out;
    });
}

OrderedJson HotKeyAction::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["action"] = storedText(action);
    out["key"] = json::toJson(key);
    OrderedJson mods = OrderedJson::array();
    for (const KeyboardModifier m : modifiers) {
        mods.push_back(storedText(m));
    }
    out["modifiers"] = std::move(mods);
    return out;
}

}  // namespace veskar
