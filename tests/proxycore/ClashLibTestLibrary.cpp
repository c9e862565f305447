// A core library that records what crosses its C ABI, for the bridge tests. It deliberately
// lacks "getTraffic", so a missing symbol can be shown.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#define TESTLIB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Api {
    std::uint32_t version;
    bool (*post)(std::int64_t, const char*);
};

std::mutex g_mutex;
Api g_api{0, nullptr};
std::vector<std::string> g_calls;
int g_outstanding = 0;  // texts handed out and not yet released

void record(std::string call)
{
    std::lock_guard lock(g_mutex);
    g_calls.push_back(std::move(call));
}

char* handOut(const std::string& text)
{
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    std::lock_guard lock(g_mutex);
    ++g_outstanding;
    return out;
}

void post(std::int64_t port, const std::string& text)
{
    // The text lives only for the call, as in the real library.
    std::string scratch = text;
    g_api.post(port, scratch.c_str());
    scratch.assign(scratch.size(), '#');
}

}  // namespace

TESTLIB_EXPORT void initNativeApiBridge(void* api)
{
    g_api = *static_cast<const Api*>(api);
    record("init:" + std::to_string(g_api.version));
}

TESTLIB_EXPORT void invokeAction(const char* action, std::int64_t port)
{
    record(std::string("invokeAction:") + action);
    post(port, std::string("echo:") + action);
}

TESTLIB_EXPORT void quickStart(const char* home, const char* params, const char* state, std::int64_t port)
{
    record(std::string("quickStart:") + home + "|" + params + "|" + state);
    post(port, std::string(home).find("fail") == std::string::npos ? "" : "cannot start");
}

TESTLIB_EXPORT void attachInvokePort(std::int64_t port)
{
    record("attachInvokePort:" + std::to_string(port));
}
TESTLIB_EXPORT void attachMessagePort(std::int64_t port)
{
    record("attachMessagePort:" + std::to_string(port));
}
TESTLIB_EXPORT void startListener()
{
    record("startListener");
}
TESTLIB_EXPORT void updateDns(const char* dns)
{
    record(std::string("updateDns:") + dns);
}
TESTLIB_EXPORT void setFdMap(const char* id)
{
    record(std::string("setFdMap:") + id);
}
TESTLIB_EXPORT void setProcessMap(const char* item)
{
    record(std::string("setProcessMap:") + item);
}

TESTLIB_EXPORT char* getAndroidVpnOptions()
{
    return handOut(R"({"enable":true,"port":7890,"routeAddress":null})");
}
TESTLIB_EXPORT char* getCurrentProfileName()
{
    return handOut("Profil \xC3\xA9t\xC3\xA9 \xE2\x9C\x93");
}

TESTLIB_EXPORT char* startTUN(std::int32_t fd)
{
    record("startTUN:" + std::to_string(fd));
    return handOut(fd == 0 ? "" : fd == 1 ? "not a time" : "1700000000123");
}

TESTLIB_EXPORT void freeCString(char* text)
{
    if (!text) {
        return;
    }
    std::free(text);
    std::lock_guard lock(g_mutex);
    --g_outstanding;
}

// For the tests: the calls so far (one per line) and the texts not yet released.
TESTLIB_EXPORT char* testCalls()
{
    std::lock_guard lock(g_mutex);
    std::string all;
    for (const auto& call : g_calls) {
        all += call + "\n";
    }
    g_calls.clear();
    char* out = static_cast<char*>(std::malloc(all.size() + 1));
    std::memcpy(out, all.c_str(), all.size() + 1);
    return out;
}

TESTLIB_EXPORT int testOutstandingTexts()
{
    std::lock_guard lock(g_mutex);
    return g_outstanding;
}
