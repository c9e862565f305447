/*
 * Chooses one address of this machine by ranking its network interfaces and taking the first
 * usable address of the best one that has any.
 */
#include "control/LocalAddress.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include <algorithm>

namespace veskar {
namespace {

bool preferredInterface(const QNetworkInterface& i)
{
    const QString name = i.name().toLower();
    // Wireless names match in part, so wlan0 and wlan1 both count; en0 and eth0 must match whole,
    // so eth1 does not.
    return name.contains(QStringLiteral("wlan")) || name.contains(QStringLiteral("wi-fi")) ||
        name == QStringLiteral("en0") || name == QStringLiteral("eth0");
}

QList<QHostAddress> usableAddresses(const QNetworkInterface& i)
{
    QList<QHostAddress> out;
    for (const QNetworkAddressEntry& entry : i.addressEntries()) {
        const QHostAddress a = entry.ip();
        if (!a.isLoopback() && !a.isLinkLocal() && !a.isNull()) {
            out.append(a);
        }
    }
    // The stable sort puts IPv4 first and keeps the system's order within each family.
    std::stable_sort(out.begin(), out.end(), [](const QHostAddress& a, const QHostAddress& b) {
        return a.protocol() == QAbstractSocket::IPv4Protocol && b.protocol() != QAbstractSocket::IPv4Protocol;
    });
    return out;
}

}  // namespace

namespace LocalAddress {

QString preferredIp()
{
    QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    // The name outranks the address family: wlan0 with only IPv6 comes before eth1 with IPv4.
    std::stable_sort(interfaces.begin(), interfaces.end(), [](const QNetworkInterface& a, const QNetworkInterface& b) {
        if (preferredInterface(a) != preferredInterface(b)) {
            return preferredInterface(a);
        }
        const auto hasV4 = [](const QNetworkInterface& i) {
            const auto list = usableAddresses(i);
            return std::any_of(list.begin(), list.end(),
                [](const QHostAddress& x) { return x.protocol() == QAbstractSocket::IPv4Protocol; });
        };
        return hasV4(a) && !hasV4(b);
    });
    for (const QNetworkInterface& i : interfaces) {
        const QList<QHostAddress> addresses = usableAddresses(i);
        // A preferred interface without a usable address, such as an unplugged one, is passed
        // over.
        if (!addresses.isEmpty()) {
            QHostAddress first = addresses.first();
            // Drops the scope, which would otherwise follow an IPv6 address as a percent sign and
            // interface name.
            first.setScopeId(QString());
            return first.toString();
        }
    }
    return QString();
}

}  // namespace LocalAddress

}  // namespace veskar
