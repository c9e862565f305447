/*
 * Pins the mapping from Qt's network error codes to a failure made of a kind, an underlying layer
 * and a flag for whether the request may have reached the server. Each row passes one code through
 * networkFailureOf and compares the whole result, so a change in a single part fails the row.
 */
#include "panel/NetworkFailure.h"

#include <gtest/gtest.h>

using namespace veskar;

TEST(NetworkFailure, EachNetworkErrorCountsAsItsKindLayerAndReach)
{
    using E = QNetworkReply::NetworkError;
    using K = HttpErrorKind;
    using U = UnderlyingError;
    struct Case {
        E code;
        // Listed in the order kind, layer, reach. HostNotFoundError expects {connectionError,
        // socket, false}, since without an address no request can have left, while
        // RemoteHostClosedError differs from it in the last part alone.
        NetworkFailure failure;
    };
    // A row's reach flag is false only for failures before a usable connection exists. NoError is
    // listed too: it gives the same unknown result as the content errors, not a special success
    // value.
    const Case cases[] = {
        // Nothing can have reached the server.
        {E::HostNotFoundError, {K::connectionError, U::socket, false}},
        {E::ConnectionRefusedError, {K::connectionError, U::socket, false}},
        {E::SslHandshakeFailedError, {K::unknown, U::tls, false}},
        // The connection broke or never worked through its proxy: the server may have it.
        {E::RemoteHostClosedError, {K::connectionError, U::socket, true}},
        {E::TemporaryNetworkFailureError, {K::connectionError, U::socket, true}},
        {E::NetworkSessionFailedError, {K::connectionError, U::socket, true}},
        {E::UnknownNetworkError, {K::connectionError, U::socket, true}},
        {E::ProxyConnectionRefusedError, {K::connectionError, U::socket, true}},
        {E::ProxyConnectionClosedError, {K::connectionError, U::socket, true}},
        {E::ProxyNotFoundError, {K::connectionError, U::socket, true}},
        {E::ProxyTimeoutError, {K::connectionError, U::socket, true}},
        {E::UnknownProxyError, {K::connectionError, U::socket, true}},
        {E::TimeoutError, {K::receiveTimeout, U::other, true}},
        {E::OperationCanceledError, {K::cancel, U::other, true}},
        {E::ProtocolUnknownError, {K::unknown, U::httpProtocol, true}},
        {E::ProtocolInvalidOperationError, {K::unknown, U::httpProtocol, true}},
        {E::ProtocolFailure, {K::unknown, U::httpProtocol, true}},
        {E::TooManyRedirectsError, {K::unknown, U::httpProtocol, true}},
        {E::InsecureRedirectError, {K::unknown, U::httpProtocol, true}},
        // Anything else is an unknown failure of an unknown layer.
        {E::NoError, {K::unknown, U::other, true}},
        {E::ContentNotFoundError, {K::unknown, U::other, true}},
        {E::ContentAccessDenied, {K::unknown, U::other, true}},
        {E::UnknownContentError, {K::unknown, U::other, true}},
    };
    for (const auto& c : cases) {
        // The code is streamed into the message because the rows have no name of their own.
        EXPECT_EQ(networkFailureOf(c.code), c.failure) << c.code;
    }
}
