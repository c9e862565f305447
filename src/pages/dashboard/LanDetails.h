#pragma once

#include <QString>

#include <optional>

namespace veskar {

/// The values of the LAN proxy's details: the local address and where the proxy is reachable.
class LanDetails {
public:
    /// `address`: none while it is looked up, empty without a network.
    LanDetails(std::optional<QString> address, int mixedPort) : m_address(std::move(address)), m_port(mixedPort) { }

    /// The address row: "Loading...", "No network" or the address.
    QString addressText() const;
    /// The port row.
    QString portText() const { return QString::number(m_port); }
    /// The endpoint row: address and port, or "Not available" without an address.
    QString endpointText() const;

private:
    std::optional<QString> m_address;
    int m_port;
};

}  // namespace veskar
