/*
 * Loads the core's shared library with dlopen and drives it through its exported C functions.
 * Replies and events come back by a callback: the library posts a text to a numbered port,
 * postToMailbox files it, and the test waits for it in the Mailbox. The bridge must therefore be
 * initialised, and the message port attached, before the calls that post. A few getters return a
 * text directly, and the caller hands that back through freeCString.
 */
#include "StandinCoreLibrary.h"

#include "TestPeers.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

namespace veskar::standin {
namespace {

namespace fs = std::filesystem;

// What the library posted, by port.
struct Mailbox {
    // Guards texts, so that a post may come from another thread than the one that waits.
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::int64_t, std::deque<std::string>> texts;

    std::string take(std::int64_t port)
    {
        std::unique_lock lock(mutex);
        // The condition is tested before waiting, so a text posted earlier is not missed. Looking
        // up a port creates its empty queue, which is a write and needs the lock.
        bool arrived = changed.wait_for(lock, std::chrono::seconds(10), [&] { return !texts[port].empty(); });
        // A marker instead of an endless wait. It is not JSON, so a caller that parses it fails at
        // once.
        if (!arrived)
            return "<nothing arrived>";
        auto text = texts[port].front();
        texts[port].pop_front();
        return text;
    }
};

Mailbox& mailbox()
{
    // The callback is a plain function pointer with no context argument, so it can reach the
    // mailbox only through a global like this one.
    static Mailbox box;
    return box;
}

bool postToMailbox(std::int64_t port, const char* text)
{
    std::lock_guard lock(mailbox().mutex);
    // Copies the text, so the library's pointer is needed only during the call.
    mailbox().texts[port].emplace_back(text);
    mailbox().changed.notify_all();
    return true;
}

class StandinCoreLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // RTLD_NOW makes an unresolved symbol fail here and not at a later call; RTLD_LOCAL keeps
        // the library's names out of the global lookup.
        m_library = ::dlopen(VESKAR_STANDIN_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << ::dlerror();
    }
    void TearDown() override
    {
        // TearDown also runs when loading failed in SetUp, and then there is no handle to close.
        if (m_library)
            ::dlclose(m_library);
    }

    // F is the function's type, written out by the caller. Nothing checks it against the library,
    // so it must follow the real signature.
    template<typename F> F* symbol(const char* name)
    {
        void* address = ::dlsym(m_library, name);
        EXPECT_NE(address, nullptr) << name;
        return reinterpret_cast<F*>(address);
    }

    std::string takeText(char* text)
    {
        // The copy has to be made first, as the library's text is gone after freeCString.
        std::string copy = text ? text : "<null>";
        symbol<void(char*)>("freeCString")(text);
        return copy;
    }

    void* m_library = nullptr;
};

TEST_F(StandinCoreLibrary, ExportsTheBridgeFunctionsAndServesActions)
{
    for (const char* name : {"initNativeApiBridge", "quickStart", "invokeAction", "attachInvokePort",
             "attachMessagePort", "startListener", "getAndroidVpnOptions", "startTUN", "updateDns", "setFdMap",
             "setProcessMap", "getCurrentProfileName", "getTraffic", "freeCString"})
        EXPECT_NE(::dlsym(m_library, name), nullptr) << name;

    StandinNativeApi api{1, &postToMailbox};
    symbol<void(void*)>("initNativeApiBridge")(&api);
    // Port 100 is kept apart from the reply ports 1 to 6, so events do not get mixed up with
    // answers.
    symbol<void(std::int64_t)>("attachMessagePort")(100);

    std::random_device random;
    auto home = fs::temp_directory_path() / ("standin-library-" + std::to_string(random()));
    fs::create_directories(home / "profiles");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // quickStart reads it.
    std::ofstream(home / "profiles" / "lib.yaml")
        << "proxies:\n  - {name: n, type: socks5, server: 127.0.0.1, port: 1}\n";

    auto quickStart = symbol<void(const char*, const char*, const char*, std::int64_t)>("quickStart");
    const int mixedPort = testing::closedPort();
    const std::string params =
        R"({"profile-id":"lib","config":{"mixed-port":)" + std::to_string(mixedPort) + R"(},"params":{}})";
    quickStart(home.c_str(), params.c_str(),
        R"({"current-profile-name":"Library profile","vpn-props":{"enable":true}})", 1);
    EXPECT_EQ(mailbox().take(1), "") << "an applied configuration posts the empty text";
    quickStart(home.c_str(), R"({"profile-id":"missing","config":{},"params":{}})",
        R"({"current-profile-name":"Library profile"})", 2);
    EXPECT_TRUE(mailbox().take(2).starts_with("the profile file ")) << "a failed apply posts its error";

    auto invoke = symbol<void(const char*, std::int64_t)>("invokeAction");
    invoke(R"({"method":"startLog","data":null,"default-value":null,"id":"l#1"})", 3);
    // The log is switched on here, well before startListener, whose log line is awaited further
    // down.
    EXPECT_EQ(nlohmann::json::parse(mailbox().take(3))["data"], true);
    invoke(R"({"method":"getProxies","data":null,"default-value":"","id":"p#1"})", 4);
    auto reply = nlohmann::json::parse(mailbox().take(4));
    EXPECT_EQ(reply["id"], "p#1");
    // The data field is itself a JSON text, hence the second parse.
    EXPECT_TRUE(nlohmann::json::parse(reply["data"].get<std::string>()).contains("n"));
    invoke("not json", 5);
    // Such a text has no id or method to answer to, but the port is still served.
    EXPECT_EQ(nlohmann::json::parse(mailbox().take(5))["data"], "malformed action");
    // A delay request that cannot be read is answered, or its caller would wait for ever.
    invoke(
        R"({"method":"asyncTestDelay","data":"{\"proxy-name\":\"n\",\"timeout\":\"x\"}","default-value":"","id":"d#1"})",
        6);
    EXPECT_EQ(nlohmann::json::parse(mailbox().take(6))["data"], "the delay request's timeout must be a number");

    symbol<void()>("startListener")();
    auto event = nlohmann::json::parse(mailbox().take(100));
    // Other events share the port and are thrown away until the wanted line comes. If it never
    // does, the marker of the mailbox makes the parse throw, which ends the loop.
    while (event["type"] != "log" || !event["data"]["Payload"].get<std::string>().starts_with("mixed port listening"))
        event = nlohmann::json::parse(mailbox().take(100));

    EXPECT_EQ(takeText(symbol<char*()>("getCurrentProfileName")()), "Library profile");
    EXPECT_EQ(takeText(symbol<char*()>("getTraffic")()), R"({"down":0,"up":0})");
    auto options = nlohmann::json::parse(takeText(symbol<char*()>("getAndroidVpnOptions")()));
    EXPECT_EQ(options["enable"], true);
    EXPECT_EQ(options["port"], mixedPort) << "the port of the patch";
    EXPECT_EQ(takeText(symbol<char*(std::int32_t)>("startTUN")(5)), "");
    // A null pointer is accepted, so callers need no check of their own.
    symbol<void(char*)>("freeCString")(nullptr);

    std::error_code ignored;
    fs::remove_all(home, ignored);
}

}  // namespace
}  // namespace veskar::standin
