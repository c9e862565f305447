#pragma once

#include "model/Enums.h"
#include "model/Json.h"
#include "model/Proxy.h"

#include <QList>
#include <QString>

#include <optional>

namespace veskar {

/// A proxy group as the core reports it.
struct Group {
    GroupType type = GroupType::Selector;
    QList<Proxy> all;
    std::optional<QString> now;  ///< the core's current choice
    std::optional<bool> hidden;
    std::optional<QString> testUrl;
    QString icon;
    QString name;

    /// "type" (a `GroupType` name) and "name" are required; "all" defaults to no members and
    /// "icon" to the empty text.
    template<class J> static Group fromJson(const J& object);
    OrderedJson toJson() const;

    /// The member shown as selected, given the selection the application stored for the group
    /// (possibly empty). Groups whose member the core chooses show the core's choice first.
    QString getCurrentSelectedName(const QString& proxyName) const;

    /// The first group of the list with that name.
    static std::optional<Group> getGroup(const QList<Group>& groups, const QString& groupName);

    bool operator==(const Group&) const = default;
};

}  // namespace veskar
