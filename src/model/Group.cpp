/*
 * Converts a proxy group to and from JSON, finds one by name and decides which name counts as
 * selected.
 */
#include "model/Group.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

constexpr auto kGroupFields =
    json::fieldTable<Group>("Group", json::field("type", &Group::type).isRequired(), json::field("all", &Group::all),
        json::field("now", &Group::now), json::field("hidden", &Group::hidden), json::field("testUrl", &Group::testUrl),
        json::field("icon", &Group::icon), json::field("name", &Group::name).isRequired());

}  // namespace

template<class J> Group Group::fromJson(const J& object)
{
    return kGroupFields.read(object);
}
VESKAR_JSON_READERS(Group)

OrderedJson Group::toJson() const
{
    return kGroupFields.write(*this);
}

QString Group::getCurrentSelectedName(const QString& proxyName) const
{
    // With now "B" and proxyName "A", a computed group gives "B" and any other "A"; each takes the
    // other value when its preferred one is empty.
    if (groupTypeIsComputedSelected(type)) {
        return now && !now->isEmpty() ? *now : proxyName;
    }
    return !proxyName.isEmpty() ? proxyName : now.value_or(QString());
}

std::optional<Group> Group::getGroup(const QList<Group>& groups, const QString& groupName)
{
    // The first match wins if names repeat, and the caller gets a copy.
    for (const Group& g : groups) {
        if (g.name == groupName) {
            return g;
        }
    }
    return std::nullopt;
}

}  // namespace veskar
