#include "model/NetworkProps.h"

namespace veskar {

QStringList NetworkProps::defaultBypassDomain()
{
    QStringList out = {
        QStringLiteral("*zhihu.com"),
        QStringLiteral("*zhimg.com"),
        QStringLiteral("*jd.com"),
        QStringLiteral("*taobao.com"),
        QStringLiteral("www.163.com"),
        QStringLiteral("localhost"),
        QStringLiteral("*.local"),
        QStringLiteral("127.*"),
        QStringLiteral("10.*"),
    };
    for (int second = 16; second <= 31; ++second) {
        out.append(QStringLiteral("172.%1.*").arg(second));
    }
    out.append(QStringLiteral("192.168.*"));
    return out;
}

NetworkProps NetworkProps::fromJson(const OrderedJson* object)
{
    if (!object || object->is_null()) {
        return {};
    }
    return json::inRecord("NetworkProps", [&] {
        json::requireObject(*object, "NetworkProps");
        const NetworkProps d;
        NetworkProps out;
        out.systemProxy = json::boolOr(*object, "systemProxy", d.systemProxy);
        out.bypassDomain = json::stringListOr(*object, "bypassDomain", d.bypassDomain);
        out.routeMode = json::enumOr(*object, "routeMode", d.routeMode);
        return out;
    });
}

OrderedJson NetworkProps::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["systemProxy"] = systemProxy;
    out["bypassDomain"] = json::toJson(bypassDomain);
    out["routeMode"] = storedText(routeMode);
    return out;
}

}  // namespace veskar
