/*
 * Checks how Qt's reachability and transport medium become a list with one kind.
 */
#include "platform/NetworkConnectivity.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(NetworkConnectivity, KindsFollowReachabilityThenTheMedium)
{
    using R = QNetworkInformation::Reachability;
    using M = QNetworkInformation::TransportMedium;
    // Unknown and Disconnected decide alone, so Unknown over Ethernet is still "unknown". From
    // Local upwards the medium names the kind, and a medium that is not known gives "other".
    const struct {
        R reachability;
        M medium;
        const char* kind;
    } cases[] = {
        {R::Unknown, M::Ethernet, "unknown"},
        {R::Disconnected, M::WiFi, "none"},
        {R::Local, M::Ethernet, "ethernet"},
        {R::Site, M::WiFi, "wifi"},
        {R::Online, M::Cellular, "cellular"},
        {R::Online, M::Bluetooth, "bluetooth"},
        {R::Online, M::Unknown, "other"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NetworkConnectivity::kindsFor(c.reachability, c.medium), QStringList{QString::fromLatin1(c.kind)})
            << c.kind;
    }
}

TEST(NetworkConnectivity, WithoutABackendTheSourceSaysUnknown)
{
    // Even here the list has one entry rather than none.
    const UnknownConnectivity unknown;
    EXPECT_EQ(unknown.kinds(), QStringList{QStringLiteral("unknown")});
}

}  // namespace
}  // namespace veskar
