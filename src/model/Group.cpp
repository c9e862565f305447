#include "model/Group.h"

namespace veskar {

template<class J> Group Group::fromJson(const J& object)
{
    return json::inRecord("Group", [&] {
        json::requireObject(object, "Group");
        Group out;
        out.type = json::requiredEnum<GroupType>(object, "type");
        out.all = json::listOf(object, "all", [](const J& item) { return Proxy::fromJson(item); });
        out.now = json::optString(object, "now");
        out.hidden = json::optBool(object, "hidden");
        out.testUrl = json::optString(object, "testUrl");
        out.icon = json::stringOr(object, "icon", QString());
        out.name = json::requiredString(object, "name");
        return out;
    });
}
VESKAR_JSON_READERS(Group)

OrderedJson Group::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["type"] = storedText(type);
    out["all"] = json::listToJson(all);
    out["now"] = json::toJson(now);
    out["hidden"] = json::toJson(hidden);
    out["testUrl"] = json::toJson(testUrl);
    out["icon"] = json::toJson(icon);
    out["name"] = json::toJson(name);
    return out;
}

QString Group::getCurrentSelectedName(const QString& proxyName) const
{
    if (groupTypeIsComputedSelected(type)) {
        return now && !now->isEmpty() ? *now : proxyName;
    }
    return !proxyName.isEmpty() ? proxyName : now.value_or(QString());
}

std::optional<Group> Group::getGroup(const QList<Group>& groups, const QString& groupName)
{
    for (const Group& g : groups) {
        if (g.name == groupName) {
            return g;
        }
    }
    return std::nullopt;
}

}  // namespace veskar
