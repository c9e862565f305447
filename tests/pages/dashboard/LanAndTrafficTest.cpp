/*
 * Checks the display texts that two small value classes derive from raw numbers and addresses.
 * Both tests walk a table: an object is built from the input columns and its texts are compared
 * with the rest. No widget or event loop is involved.
 */
#include "model/TrafficValue.h"
#include "pages/dashboard/LanDetails.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(LanDetailsTest, AddressAndEndpointRows)
{
    struct Case {
        std::optional<QString> address;
        int port;
        const char* addressRow;
        const char* endpointRow;
    };
    // A missing address and a null one give different texts, and neither has an endpoint. An IPv6
    // address gets brackets, so its own colons stay apart from the one before the port.
    const Case cases[] = {
        {std::nullopt, 7890, "Loading...", "Not available"},
        {QString(), 7890, "No network", "Not available"},
        {QStringLiteral("192.168.1.20"), 7890, "192.168.1.20", "192.168.1.20:7890"},
        {QStringLiteral("192.168.1.20"), 7891, "192.168.1.20", "192.168.1.20:7891"},
        {QStringLiteral("fd00::20"), 7890, "fd00::20", "[fd00::20]:7890"},
    };
    for (const Case& c : cases) {
        const LanDetails details(c.address, c.port);
        EXPECT_EQ(details.addressText(), QString::fromUtf8(c.addressRow)) << c.addressRow;
        EXPECT_EQ(details.endpointText(), QString::fromUtf8(c.endpointRow)) << c.endpointRow;
        EXPECT_EQ(details.portText(), QString::number(c.port));
    }
}

TEST(TrafficFiguresTest, ValueAndUnitOfTheTrafficCard)
{
    // A unit changes only above 1024 of it: 1024 stays in B, 1025 becomes 1 KB. Two decimals at
    // most are shown: 123456789 / 1048576 = 117.737... gives 117.74.
    const std::tuple<qint64, const char*, const char*> cases[] = {
        {0, "0", "B"},
        {1024, "1024", "B"},
        {1025, "1", "KB"},
        {1536, "1.5", "KB"},
        {(1LL << 20) + (1LL << 19), "1.5", "MB"},
        {1LL << 30, "1024", "MB"},
        {(1LL << 30) + 1, "1", "GB"},
        {(1LL << 40) * 3, "3", "TB"},
        {123'456'789, "117.74", "MB"},
    };
    for (const auto& [bytes, value, unit] : cases) {
        const TrafficValue traffic(bytes);
        EXPECT_EQ(traffic.showValue(), QString::fromUtf8(value)) << bytes;
        EXPECT_EQ(traffic.showUnit(), QString::fromUtf8(unit)) << bytes;
    }
}

}  // namespace
}  // namespace veskar
