/*
 * Starts the panel program as a child process and drives it over real HTTP connections. The child
 * prints one JSON line with its endpoint addresses, and the test takes its URLs from that line.
 * Sealed requests go to one gateway, plain ones to the control, time and config endpoints. The
 * steps share one process and build on each other: the replay check needs the request accepted
 * first, and the stop request comes last because the exit code is read after it.
 */
#include "TestSealer.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace veskar::devpanel {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using Json = nlohmann::ordered_json;

/// Runs the real program and reads its ready line; the process is stopped at the end.
class DevPanelProcess {
public:
    DevPanelProcess()
    {
        int fds[2];
        if (pipe(fds) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the write end of the pipe, so what it prints can be
        // read from m_out.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            // The inherited value is filtered out before the test's own is added. With two entries
            // of the same name, the one the child finds would depend on their order.
            if (!std::string_view(*e).starts_with("VESKAR_DEV_PANEL_MASTER_KEY="))
                env.emplace_back(*e);
        }
        env.push_back("VESKAR_DEV_PANEL_MASTER_KEY=" + test::vectorMasterKey());
        // posix_spawn takes a null-terminated array of mutable pointers. These point into the
        // strings of env, so env must stay unchanged until the spawn is done.
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = VESKAR_DEV_PANEL_PROGRAM;
        std::string seedOption = "--seed";
        std::string seed = VESKAR_DEV_PANEL_SEED;
        char* argv[] = {program.data(), seedOption.data(), seed.data(), nullptr};
        const int rc = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // The parent gives up its write end; otherwise the pipe would not report end of file when
        // the child dies early, and readLine would sit out its whole limit.
        close(fds[1]);
        m_out = fds[0];
        if (rc != 0)
            throw std::runtime_error("cannot start " + program);
    }

    ~DevPanelProcess()
    {
        // After waitForExit the id is -1 and nothing is signalled, since the system may have
        // reused the number. When a failed assertion leaves the test early, this is what ends and
        // reaps the child.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_out);
    }

    /// The ready line, or an empty text when none came within the limit.
    std::string readLine(std::chrono::milliseconds limit)
    {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        char c = 0;
        // The deadline is fixed once and each poll gets only what is left: with a limit of 30 s
        // and a first byte after 12 s, the next poll waits at most 18 s. A timeout, a poll failure
        // and end of file all give an empty text, and a partial line is discarded.
        while (true) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd pfd{m_out, POLLIN, 0};
            if (left.count() <= 0 || poll(&pfd, 1, int(left.count())) <= 0)
                return {};
            if (read(m_out, &c, 1) != 1)
                return {};
            if (c == '\n')
                return line;
            line += c;
        }
    }

    // Blocks until the child ends. A child ended by a signal gives -1, so a crash cannot pass for
    // exit code 0.
    int waitForExit()
    {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
};

http::response<http::string_body> send(const std::string& url, const HttpRequest& request)
{
    const auto hostPort = url.substr(std::string("http://").size());
    const auto colon = hostPort.find(':');
    boost::asio::io_context io;
    beast::tcp_stream stream(io);
    stream.expires_after(std::chrono::seconds(20));
    boost::asio::ip::tcp::resolver resolver(io);
    stream.connect(resolver.resolve(hostPort.substr(0, colon), hostPort.substr(colon + 1)));
    // 11 is how Beast writes HTTP/1.1.
    http::request<http::string_body> message(http::string_to_verb(request.method), request.target, 11);
    message.set(http::field::host, hostPort);
    for (const auto& [name, value] : request.headers)
        message.set(name, value);
    message.body() = request.body;
    // Derives Content-Length from the body, so it has to follow the body's assignment.
    message.prepare_payload();
    http::write(stream, message);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    return response;
}

TEST(DevPanelLive, ServesSealedRequestsAndStopsOnRequest)
{
    DevPanelProcess process;
    const auto line = process.readLine(std::chrono::seconds(30));
    ASSERT_FALSE(line.empty());
    const auto ready = Json::parse(line);
    ASSERT_EQ(ready["ready"], true);
    ASSERT_EQ(ready["gateways"].size(), 3u);
    ASSERT_EQ(ready["doh"].size(), 2u);

    const test::TestSealer sealer(test::vectorMasterKey());
    test::SealInput input;
    // The real time is needed because the gateway refuses timestamps outside its window, as the
    // stale case below shows.
    input.timestampMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const auto sealed = sealer.seal(input);
    // The health step below addresses this entry as gateway1, so the index and that name must be
    // changed together.
    const auto gateway = ready["gateways"][1].get<std::string>();
    const auto answer = send(gateway, sealed);
    ASSERT_EQ(answer.result_int(), 200u);
    HttpResponse opened;
    opened.body = answer.body();
    for (const auto& field : answer)
        opened.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    EXPECT_TRUE(Json::parse(sealer.open(opened))["data"].is_object());

    // Broken envelopes over a real connection: each is refused with its own reason.
    const auto sealAt = [&](std::int64_t timestampMs, char random) {
        test::SealInput in;
        in.timestampMs = timestampMs;
        // The random value is sent as the nonce, so each call uses its own letter; a repeated one
        // could be refused as a replay instead of for the reason under test.
        in.random = std::string(16, random);
        return sealer.seal(in);
    };
    auto tamperedTag = sealAt(input.timestampMs, 't');
    auto body = Json::parse(tamperedTag.body);
    // Only the tag changes, and it keeps its 16-byte length. The signature does not cover the tag,
    // so the refusal has to come from decryption.
    body["tag"] = GatewayCrypto::base64UrlEncode(std::string(16, '\0'));
    tamperedTag.body = body.dump();
    auto badSignature = sealAt(input.timestampMs, 's');
    for (auto& [name, value] : badSignature.headers) {
        if (name == "X-Signature")
            value = GatewayCrypto::base64UrlEncode(std::string(32, 'x'));
    }
    // One hour in the past. The timestamp is part of the signed text, so the request is sealed
    // with the old time rather than edited afterwards.
    const auto stale = sealAt(input.timestampMs - 3'600'000, 'o');
    const std::pair<const HttpRequest*, const char*> refusals[] = {
        {&sealed, "replayed nonce"},
        {&tamperedTag, "decryption failed"},
        {&badSignature, "invalid signature"},
        {&stale, "timestamp outside the accepted window"},
    };
    for (const auto& [request, message] : refusals) {
        const auto refused = send(gateway, *request);
        EXPECT_EQ(refused.result_int(), 400u) << message;
        EXPECT_EQ(Json::parse(refused.body())["message"], message);
    }

    // A time answer that stalls in the middle of its body still arrives whole.
    HttpRequest inject;
    inject.method = "POST";
    inject.target = "/control/fail";
    inject.body = Json({{"target", "time"}, {"status", 200}, {"contentType", "text/plain"},
                           {"body", "QZOutputJson={\"t\":1};"}, {"repeat", 3}, {"stallMs", 20}})
                      .dump();
    ASSERT_EQ(send(ready["control"].get<std::string>(), inject).result_int(), 200u);
    HttpRequest time;
    time.method = "GET";
    time.target = "/checktime?otype=json";
    // The read ends only when the message is complete, so the stall does not cut it short; a
    // repeat of 3 gives three copies of the body.
    EXPECT_EQ(send(ready["time"].get<std::string>(), time).body(),
        "QZOutputJson={\"t\":1};QZOutputJson={\"t\":1};QZOutputJson={\"t\":1};");

    HttpRequest config;
    config.method = "GET";
    const auto configUrl = ready["config"].get<std::string>();
    const auto slash = configUrl.find('/', std::string("http://").size());
    config.target = configUrl.substr(slash);
    const auto document = Json::parse(send(configUrl.substr(0, slash), config).body());
    EXPECT_EQ(document["hosts"], ready["gateways"]);

    // A stopped endpoint refuses connections; switched back, it listens on the same port.
    HttpRequest health;
    health.method = "POST";
    health.target = "/control/health";
    health.body = R"({"endpoint":"gateway1","mode":"stopped"})";
    ASSERT_EQ(send(ready["control"].get<std::string>(), health).result_int(), 200u);
    EXPECT_THROW(send(gateway, sealAt(input.timestampMs, 'r')), boost::system::system_error);
    health.body = R"({"endpoint":"gateway1","mode":"healthy"})";
    ASSERT_EQ(send(ready["control"].get<std::string>(), health).result_int(), 200u);
    EXPECT_EQ(send(gateway, sealAt(input.timestampMs, 'h')).result_int(), 200u);

    HttpRequest stop;
    stop.method = "POST";
    stop.target = "/control/stop";
    EXPECT_EQ(send(ready["control"].get<std::string>(), stop).result_int(), 200u);
    EXPECT_EQ(process.waitForExit(), 0);
}

}  // namespace
}  // namespace veskar::devpanel
