/*
 * Parses "address/prefix" text into a network, refusing a missing or malformed part, a prefix out
 * of range and host bits that are set.
 */
#include "IpNetwork.h"

#include <arpa/inet.h>

namespace veskar {

IpNetwork IpNetwork::parse(const std::string& text)
{
    const auto slash = text.find('/');
    if (slash == std::string::npos) {
        throw GeoSourceError("the network " + text + " has no prefix length");
    }
    const std::string host = text.substr(0, slash);
    const std::string length = text.substr(slash + 1);
    IpNetwork network;
    network.text = text;
    // inet_pton() writes the most significant byte first, the order bit() counts in. IPv4 fills
    // four bytes and leaves the rest zero.
    if (inet_pton(AF_INET, host.c_str(), network.address.data()) == 1) {
        network.v4 = true;
    } else if (inet_pton(AF_INET6, host.c_str(), network.address.data()) != 1) {
        throw GeoSourceError("the network " + text + " has no valid address");
    }
    // At most three digits get through, so std::stoi() can neither throw nor overflow.
    if (length.empty() || length.size() > 3 || length.find_first_not_of("0123456789") != std::string::npos) {
        throw GeoSourceError("the network " + text + " has no valid prefix length");
    }
    network.prefix = std::stoi(length);
    // A network of everything would leave no room for "not found".
    if (network.prefix < 1 || network.prefix > network.addressBits()) {
        throw GeoSourceError("the network " + text + " has a prefix length out of range");
    }
    for (int i = network.prefix; i < network.addressBits(); ++i) {
        if (network.bit(i)) {
            throw GeoSourceError("the network " + text + " has host bits set");
        }
    }
    return network;
}

}  // namespace veskar
