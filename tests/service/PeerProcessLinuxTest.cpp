#include "service/hub/HelperService.h"

#include "ServiceTestSupport.h"
#include "TestCoreDigest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace veskar::service {
namespace {

using namespace veskar::service::test;

// The caller check on Linux: another program (curl, from /usr/bin) is refused even though
// it speaks the protocol perfectly: its connection is closed without an answer.
TEST(HelperServiceCaller, AProgramOutsideTheServiceFolderIsRefused)
{
    if (std::system("command -v curl >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "needs curl";
    }
    const std::unique_ptr<CoreLauncher> launcher = makeCoreLauncher();
    const HelperSettings settings{VESKAR_TEST_CORE_SHA256, true, "service_tests", true};
    HelperService service(HelperConfig::fromTexts("", "", ""), settings, *launcher, ownFolder());
    std::string failure;
    ASSERT_TRUE(service.listen(failure)) << failure;
    service.serve(1);
    const std::string command =
        "curl -s -o /dev/null -w '%{http_code}' http://127.0.0.1:" + std::to_string(service.port()) + "/ping";
    // curl writes 000 for a connection that ended before any answer.
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    char status[8] = {};
    const std::size_t n = std::fread(status, 1, sizeof status - 1, out);
    pclose(out);
    EXPECT_EQ(std::string(status, n), "000");
}

// A live service in this process whose user check the test decides.
class UserChecked {
public:
    UserChecked(std::function<bool(const std::string&)> allowed, HttpServer::Limits limits = {})
    {
        HelperSettings settings{VESKAR_TEST_CORE_SHA256, true, "service_tests", true};
        settings.userAllowed = std::move(allowed);
        settings.limits = limits;
        m_service =
            std::make_unique<HelperService>(HelperConfig::fromTexts("", "", ""), settings, *m_launcher, ownFolder());
        std::string failure;
        if (!m_service->listen(failure)) {
            throw std::runtime_error(failure);
        }
        m_service->serve(2);
    }

    std::uint16_t port() const { return m_service->port(); }
    std::string ping() const { return requestText("GET", "/ping", port()); }

private:
    std::unique_ptr<CoreLauncher> m_launcher = makeCoreLauncher();
    std::unique_ptr<HelperService> m_service;
};

TEST(HelperServiceCaller, TheRightProgramOfAnotherUserIsRefused)
{
    // This test program passes the program check; the user check decides.
    const UserChecked own({});
    EXPECT_EQ(RawHttpClient(own.port()).send(own.ping()).status, 200) << "the user the service runs as";
    const std::string me = ownUser();
    const UserChecked named([me](const std::string& user) { return user == me; });
    EXPECT_EQ(RawHttpClient(named.port()).send(named.ping()).status, 200);
    const UserChecked other([](const std::string& user) { return user == "4000000"; });
    RawHttpClient refused(other.port());
    EXPECT_THROW(refused.send(other.ping()), boost::system::system_error);
}

TEST(HelperServiceCaller, TheUserIsCheckedBeforeEveryRequest)
{
    std::atomic<bool> allowed{true};
    const UserChecked service([&](const std::string&) { return allowed.load(); });
    RawHttpClient client(service.port());
    EXPECT_EQ(client.send(service.ping()).status, 200);
    allowed = false;
    EXPECT_THROW(client.send(service.ping()), boost::system::system_error);
}

TEST(HelperServiceCaller, OneUserHoldsNoMoreThanItsShareOfSessions)
{
    HttpServer::Limits limits;
    limits.maxSessionsPerPeer = 2;
    const UserChecked service({}, limits);
    RawHttpClient first(service.port());
    RawHttpClient second(service.port());
    EXPECT_EQ(first.send(service.ping()).status, 200);
    EXPECT_EQ(second.send(service.ping()).status, 200);
    RawHttpClient third(service.port());
    EXPECT_THROW(third.send(service.ping()), boost::system::system_error);
}

TEST(HelperServiceCaller, IdleSessionsMakeRoomWhenEveryOneIsTaken)
{
    HttpServer::Limits limits;
    limits.maxSessions = 3;
    limits.headerTimeout = std::chrono::minutes(10);
    limits.idleWhenFull = std::chrono::milliseconds(50);
    const UserChecked service({}, limits);
    std::vector<std::unique_ptr<RawHttpClient>> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(std::make_unique<RawHttpClient>(service.port()));
        ASSERT_EQ(idle.back()->send(service.ping()).status, 200);
    }
    // Without room made, this caller would wait for the ten minutes of the header deadline.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(RawHttpClient(service.port()).send(service.ping()).status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(60));
}

TEST(HelperServiceCaller, ThePeersUserComesFromTheConnectionTable)
{
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::address_v4::loopback(), 0});
    boost::asio::ip::tcp::socket outgoing(io);
    outgoing.connect(acceptor.local_endpoint());
    const auto accepted = acceptor.accept();
    EXPECT_EQ(peerUser(outgoing.local_endpoint().port(), acceptor.local_endpoint().port()), ownUser());
    EXPECT_EQ(ownUser(), std::to_string(::geteuid()));
    // A connection that does not exist has no user.
    EXPECT_FALSE(peerUser(1, 2).has_value());
}

}  // namespace
}  // namespace veskar::service
