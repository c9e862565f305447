/*
 * Checks the functions that read the opening bytes of a proxy connection, SOCKS5 or HTTP, and the
 * one that builds a SOCKS5 reply. The SOCKS5 readers return an empty optional while more bytes are
 * needed, and otherwise a result whose size tells how many bytes the message took. The HTTP reader
 * is given complete heads and reports failure through an error text. Each reader is driven by a
 * table whose first column names the case in failure output.
 */
#include "MixedPortHead.h"

#include <gtest/gtest.h>

namespace veskar::standin {
namespace {

// Appends byte by byte, so zero bytes stay in the text, where a string literal converted to
// std::string would end at the first one.
std::string bytes(std::initializer_list<int> values)
{
    std::string text;
    for (int value : values)
        text += static_cast<char>(value);
    return text;
}

TEST(MixedPortHead, Socks5GreetingWaitsForAllMethodsAndLooksForNoAuthentication)
{
    // A complete greeting takes two bytes plus the method count in its second byte: {5, 2, 2, 0}
    // offers methods 2 and 0 and has size 4.
    struct Case {
        const char* what;
        std::string input;
        std::optional<std::size_t> size;  // none: more bytes needed
        bool noAuth;
    };
    const Case cases[] = {
        {"nothing yet", "", std::nullopt, false},
        {"version only", bytes({5}), std::nullopt, false},
        {"methods missing", bytes({5, 2, 2}), std::nullopt, false},
        {"no authentication", bytes({5, 1, 0}), 3, true},
        {"password only", bytes({5, 1, 2}), 3, false},
        {"no authentication second", bytes({5, 2, 2, 0}), 4, true},
        {"no methods", bytes({5, 0}), 2, false},
        // A zero byte after the methods is the request's, not a method.
        {"request follows", bytes({5, 1, 2, 5, 1, 0}), 3, false},
    };
    for (const auto& c : cases) {
        const auto greeting = readSocks5Greeting(c.input);
        // Stops the test on a mismatch, so the block below never dereferences an empty expected
        // size.
        ASSERT_EQ(greeting.has_value(), c.size.has_value()) << c.what;
        if (greeting) {
            EXPECT_EQ(greeting->size, *c.size) << c.what;
            EXPECT_EQ(greeting->noAuth, c.noAuth) << c.what;
        }
    }
}

TEST(MixedPortHead, Socks5RequestReadsEveryAddressTypeAndRefusesWhatItCannotServe)
{
    // A request that can be served has refusal 0 and a size of 4 header bytes, the address and 2
    // port bytes: 10 for IPv4, 22 for IPv6, and 4 + 1 + 6 + 2 = 13 for the name "a.test" with its
    // length byte. The port is big-endian, so 0x1f, 0x90 is 8080. A refused request has size 0 and
    // the reply code instead: 7 for the command, 8 for the address type. The command is judged
    // first, so an unsupported one with an unknown type gives 7, and BIND is refused even though
    // its address is incomplete.
    struct Case {
        const char* what;
        std::string input;
        std::optional<std::size_t> size;  // none: more bytes needed
        std::uint8_t refusal;
        const char* host;
        std::uint16_t port;
    };
    const Case cases[] = {
        {"too short to decide", bytes({5, 1, 0, 1}), std::nullopt, 0, "", 0},
        {"IPv4 without its port", bytes({5, 1, 0, 1, 10, 0, 0, 1, 0}), std::nullopt, 0, "", 0},
        {"IPv4", bytes({5, 1, 0, 1, 10, 0, 0, 1, 0x1f, 0x90}), 10, 0, "10.0.0.1", 8080},
        {"name", bytes({5, 1, 0, 3, 6, 'a', '.', 't', 'e', 's', 't', 1, 0xbb}), 13, 0, "a.test", 443},
        {"name cut short", bytes({5, 1, 0, 3, 6, 'a', '.'}), std::nullopt, 0, "", 0},
        {"IPv6", bytes({5, 1, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 80}), 22, 0, "::1", 80},
        {"BIND", bytes({5, 2, 0, 1, 10}), 0, 7, "", 0},
        {"UDP ASSOCIATE with an unknown type", bytes({5, 3, 0, 9, 0}), 0, 7, "", 0},
        {"unknown address type", bytes({5, 1, 0, 9, 0}), 0, 8, "", 0},
    };
    for (const auto& c : cases) {
        const auto request = readSocks5Request(c.input);
        ASSERT_EQ(request.has_value(), c.size.has_value()) << c.what;
        if (request) {
            EXPECT_EQ(request->size, *c.size) << c.what;
            EXPECT_EQ(request->refusal, c.refusal) << c.what;
            EXPECT_EQ(request->destination.host, c.host) << c.what;
            EXPECT_EQ(request->destination.port, c.port) << c.what;
        }
    }
    // Bytes the client sent after its request are not part of it.
    const auto pipelined = readSocks5Request(bytes({5, 1, 0, 1, 127, 0, 0, 1, 0, 80, 'G', 'E', 'T'}));
    ASSERT_TRUE(pipelined);
    // The input has 13 bytes; the size of 10 marks where the client's own data, "GET", begins.
    EXPECT_EQ(pipelined->size, 10u);
}

TEST(MixedPortHead, Socks5ReplyCarriesTheCodeAndAnEmptyAddress)
{
    // The first 5 is the protocol version and the second is the code passed in. After the reserved
    // zero, address type 1 calls for four address bytes and two port bytes, all zero here.
    EXPECT_EQ(socks5Reply(5), (std::vector<std::uint8_t>{5, 5, 0, 1, 0, 0, 0, 0, 0, 0}));
}

TEST(MixedPortHead, HttpHeadsGiveTheDestinationAndTheOriginHead)
{
    // On success the error is empty; on failure the host, port and origin head are blank. CONNECT
    // has no origin head even when it succeeds, while a plain request gets one with the target cut
    // down to its path, "/" if there was none, and the HTTP version kept. Proxy and connection
    // headers are dropped, a missing Host is added, with the port only if it isn't 80, and
    // "Connection: close" comes last.
    struct Case {
        const char* what;
        const char* head;
        Entry entry;
        const char* host;
        std::uint16_t port;
        const char* originHead;
        const char* error;
    };
    const Case cases[] = {
        {"plain request",
            "GET http://a.test:8080/p?q=1 HTTP/1.1\r\nHost: a.test:8080\r\n"
            "Proxy-Connection: keep-alive\r\nAccept: */*\r\n\r\n",
            Entry::http, "a.test", 8080,
            "GET /p?q=1 HTTP/1.1\r\nHost: a.test:8080\r\nAccept: */*\r\nConnection: close\r\n\r\n", ""},
        {"proxy headers dropped in any case, host added",
            "POST http://a.test/ HTTP/1.0\r\nPROXY-AUTHORIZATION: Basic x\r\nKeep-Alive: 5\r\n"
            "connection: keep-alive\r\nContent-Length: 2\r\n\r\n",
            Entry::http, "a.test", 80,
            "POST / HTTP/1.0\r\nContent-Length: 2\r\nHost: a.test\r\nConnection: close\r\n\r\n", ""},
        {"host added with its port", "GET http://a.test:81 HTTP/1.1\r\n\r\n", Entry::http, "a.test", 81,
            "GET / HTTP/1.1\r\nHost: a.test:81\r\nConnection: close\r\n\r\n", ""},
        {"CONNECT", "CONNECT b.test:443 HTTP/1.1\r\nHost: b.test:443\r\n\r\n", Entry::httpConnect, "b.test", 443, "",
            ""},
        {"CONNECT to IPv6", "CONNECT [::1]:8443 HTTP/1.1\r\n\r\n", Entry::httpConnect, "::1", 8443, "", ""},
        {"CONNECT without a port", "CONNECT b.test HTTP/1.1\r\n\r\n", Entry::httpConnect, "", 0, "",
            "bad CONNECT target"},
        {"CONNECT to port 0", "CONNECT b.test:0 HTTP/1.1\r\n\r\n", Entry::httpConnect, "", 0, "", "bad CONNECT target"},
        {"no version", "GET http://a.test/\r\n\r\n", Entry::http, "", 0, "", "malformed request"},
        {"origin-form target", "GET /p HTTP/1.1\r\nHost: a.test\r\n\r\n", Entry::http, "", 0, "",
            "a proxy request needs an absolute http address"},
        {"https target", "GET https://a.test/ HTTP/1.1\r\n\r\n", Entry::http, "", 0, "",
            "a proxy request needs an absolute http address"},
    };
    for (const auto& c : cases) {
        const HttpProxyHead head = readHttpProxyHead(c.head);
        // The entry is checked for failures too: a bad CONNECT target still reports httpConnect.
        EXPECT_EQ(head.entry, c.entry) << c.what;
        EXPECT_EQ(head.destination.host, c.host) << c.what;
        EXPECT_EQ(head.destination.port, c.port) << c.what;
        EXPECT_EQ(head.originHead, c.originHead) << c.what;
        EXPECT_EQ(head.error, c.error) << c.what;
    }
}

}  // namespace
}  // namespace veskar::standin
