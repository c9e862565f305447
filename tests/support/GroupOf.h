#pragma once

#include "model/Group.h"

#include <QStringList>

namespace veskar {

/// A group of plain nodes with the given member names, in order.
inline Group groupOf(const QString& name, const QStringList& members)
{
    Group g;
    g.name = name;
    for (const QString& m : members) {
        g.all.append(Proxy{m, QStringLiteral("Shadowsocks"), {}});
    }
    return g;
}

}  // namespace veskar
