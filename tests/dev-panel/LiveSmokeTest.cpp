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
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            if (!std::string_view(*e).starts_with("VESKAR_DEV_PANEL_MASTER_KEY="))
                env.emplace_back(*e);
        }
        env.push_back("VESKAR_DEV_PANEL_MASTER_KEY=" + test::vectorMasterKey());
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
        close(fds[1]);
        m_out = fds[0];
        if (rc != 0)
            throw std::runtime_error("cannot start " + program);
    }

    ~DevPanelProcess()
    {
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
        while (true) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd pfd {m_out, POLLIN, 0};
            if (left.count() <= 0 || poll(&pfd, 1, int(left.count())) <= 0)
                return {};
            if (read(m_out, &c, 1) != 1)
                return {};
            if (c == '\n')
                return line;
            line += c;
        }
    }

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
    http::request<http::string_body> message(
        http::string_to_verb(request.method), request.target, 11);
    message.set(http::field::host, hostPort);
    for (const auto& [name, value] : request.headers)
        message.set(name, value);
    message.body() = request.body;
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
    input.timestampMs = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const auto sealed = sealer.seal(input);
    const auto gateway = ready["gateways"][1].get<std::string>();
    const auto answer = send(gateway, sealed);
    ASSERT_EQ(answer.result_int(), 200u);
    HttpResponse opened;
    opened.body = answer.body();
    for (const auto& field : answer)
        opened.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    EXPECT_TRUE(Json::parse(sealer.open(opened))["data"].is_object());

    const auto replay = send(gateway, sealed);
    EXPECT_EQ(replay.result_int(), 400u);
    EXPECT_EQ(Json::parse(replay.body())["message"], "replayed nonce");

    HttpRequest config;
    config.method = "GET";
    const auto configUrl = ready["config"].get<std::string>();
    const auto slash = configUrl.find('/', std::string("http://").size());
    config.target = configUrl.substr(slash);
    const auto document = Json::parse(send(configUrl.substr(0, slash), config).body());
    EXPECT_EQ(document["hosts"], ready["gateways"]);

    HttpRequest stop;
    stop.method = "POST";
    stop.target = "/control/stop";
    EXPECT_EQ(send(ready["control"].get<std::string>(), stop).result_int(), 200u);
    EXPECT_EQ(process.waitForExit(), 0);
}

} // namespace
} // namespace veskar::devpanel
