/*
 * Supplies the default bypass list and converts the network settings to and from JSON through one
 * field table. The member initialiser of bypassDomain calls defaultBypassDomain, so a
 * default-built record already carries the list.
 */
#include "model/NetworkProps.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

constexpr auto kNetworkPropsFields =
    json::fieldTable<NetworkProps>("NetworkProps", json::field("systemProxy", &NetworkProps::systemProxy),
        json::field("bypassDomain", &NetworkProps::bypassDomain), json::field("routeMode", &NetworkProps::routeMode));

}  // namespace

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
    // Both ends count: this adds "172.16.*" up to "172.31.*", sixteen entries.
    for (int second = 16; second <= 31; ++second) {
        out.append(QStringLiteral("172.%1.*").arg(second));
    }
    out.append(QStringLiteral("192.168.*"));
    return out;
}

NetworkProps NetworkProps::fromJson(const OrderedJson& object)
{
    // Null is caught before the table is asked to read it, since it is not an object with fields.
    return object.is_null() ? NetworkProps{} : kNetworkPropsFields.read(object);
}

OrderedJson NetworkProps::toJson() const
{
    return kNetworkPropsFields.write(*this);
}

}  // namespace veskar
