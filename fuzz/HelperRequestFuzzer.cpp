// The helper service's request handling: raw bytes from a loopback caller are read by the
// listener's HTTP parser, handed to the route dispatcher and, for a start, read as start
// parameters. No input may end the process or reach the core control with unchecked values.
#include "service/hub/CoreControl.h"
#include "service/hub/HttpExchange.h"
#include "service/hub/HttpServer.h"
#include "service/hub/RouteDispatcher.h"
#include "service/hub/StartParams.h"

#include "FuzzSupport.h"

#include <boost/beast/http.hpp>

#include <cstdlib>

namespace {

namespace http = boost::beast::http;

constexpr std::uint16_t kPort = 47890;

/// Records what reaches the core control; starts nothing.
class RecordingCore final : public veskar::service::CoreControl {
public:
    std::string startCore(const veskar::service::StartParams& params) override
    {
        if (params.path.empty() && params.arg.empty()) {
            return "nothing to start";
        }
        return {};
    }
    void stopCore() override { }
    std::string readLogs() override { return "log line"; }
};

/// The request as the listener hands it to the routes (the same fields it reads).
veskar::service::HttpRequest fromMessage(const http::request_parser<http::string_body>& parser, bool bodyTooLarge)
{
    const auto& message = parser.get();
    veskar::service::HttpRequest request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    for (const auto& field : message) {
        request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    if (bodyTooLarge) {
        request.bodyError = "body larger than the limit";
    } else {
        request.body = message.body();
    }
    return request;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static RecordingCore core;
    static const veskar::service::RouteDispatcher routes("fuzz-token", kPort, core);

    const std::string_view input = veskar::fuzz::view(data, size);
    http::request_parser<http::string_body> parser;
    parser.body_limit(veskar::service::HttpServer::kBodyLimit);
    boost::beast::error_code ec;
    std::size_t used = 0;
    while (used < input.size() && !parser.is_done()) {
        const std::size_t n = parser.put(boost::asio::buffer(input.data() + used, input.size() - used), ec);
        used += n;
        if (ec == http::error::need_more) {
            break;
        }
        if (ec || n == 0) {
            break;
        }
    }
    if (!ec || ec == http::error::body_limit) {
        if (parser.is_header_done()) {
            const veskar::service::HttpResponse reply =
                routes.handle(fromMessage(parser, ec == http::error::body_limit));
            if (reply.status < 100 || reply.status > 599) {
                std::abort();
            }
        }
    }
    // The start body reader on its own, with any text.
    std::string error;
    if (!veskar::service::StartParams::parse(input, error) && error.empty()) {
        std::abort();  // a refusal always says why
    }
    return 0;
}
