/*
 * Runs HttpClient against stub servers and checks what a caller gets: decoded replies, error kinds
 * and texts, size and time limits, redirects and cancellation. Each networked test gives its
 * server a handler that chooses a reply, mostly by path, points the client's default base URL at
 * it and sends requests, while errorOf turns a thrown HttpError into a value to inspect. Several
 * tests raise the limits they are not about to 30 seconds, so that on a slow machine the expected
 * limit still runs out first.
 */
#include "panel/HttpClient.h"

#include "PanelTestSupport.h"

#include <gtest/gtest.h>

using namespace veskar;
using namespace veskar::test;

namespace {

// A request that succeeds gives kind unknown with the text "(no failure)". A test that expects
// kind unknown therefore has to check the message too, or a success would pass. Exceptions other
// than HttpError go through to the test.
HttpError errorOf(HttpClient& client, HttpRequestOptions options)
{
    try {
        awaitTask(client.send(std::move(options)));
    } catch (const HttpError& e) {
        return e;
    }
    return HttpError(HttpErrorKind::unknown, QStringLiteral("(no failure)"));
}

}  // namespace

TEST(HttpClient, StatusesBodiesAndHeaders)
{
    StubHttpServer server([](const StubRequest& r) {
        if (r.path == "/text") {
            return StubReply{200, {{"Content-Type", "text/plain"}}, "hello", StubReply::Mode::respond};
        }
        if (r.path == "/missing") {
            return StubReply::json(404, Json{{"message", "gone"}});
        }
        // Other paths echo the body and method, which shows how the client encoded the request.
        return StubReply::json(200, Json{{"echo", r.body.toStdString()}, {"method", r.method.toStdString()}});
    });
    HttpClient client;
    client.defaults().baseUrl = QUrl(server.origin());
    HttpRequestOptions post = client.options("POST", QStringLiteral("/json"), Json{{"b", 1}, {"a", "x y"}});
    // The content type decides how the JSON data is encoded on sending. As a form, {"b":1,"a":"x
    // y"} goes out as b=1&a=x+y: members in the order given, the space as a plus sign.
    post.setHeader("Content-Type", "application/x-www-form-urlencoded");
    const HttpResponse r = awaitTask(client.send(post));
    EXPECT_EQ(r.statusCode, 200);
    EXPECT_EQ(r.data.json["echo"], "b=1&a=x+y");
    EXPECT_EQ(awaitTask(client.send(client.options("GET", QStringLiteral("/text")))).data.text,
        QStringLiteral("hello"));
    const HttpError e = errorOf(client, client.options("GET", QStringLiteral("/missing")));
    EXPECT_EQ(e.kind, HttpErrorKind::badResponse);
    // ASSERT and not EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(e.response);
    EXPECT_EQ(e.response->data.json["message"], "gone");
    HttpRequestOptions any = client.options("GET", QStringLiteral("/missing"));
    // The same 404 now comes back as an ordinary response and no longer as a badResponse error.
    any.acceptAllStatuses = true;
    EXPECT_EQ(awaitTask(client.send(any)).statusCode, 404);
}

TEST(HttpClient, ErrorKindsFromTheNetwork)
{
    StubHttpServer server([](const StubRequest& r) {
        if (r.path == "/drop") {
            return StubReply{0, {}, {}, StubReply::Mode::drop};
        }
        return StubReply{0, {}, {}, StubReply::Mode::hang};
    });
    HttpClient client;
    client.defaults().baseUrl = QUrl(server.origin());
    client.defaults().connectTimeout = std::chrono::milliseconds(100);
    client.defaults().receiveTimeout = std::chrono::milliseconds(200);
    // A request with a body leaves the connect phase only once the body starts to go out, which
    // a busy machine may report after any short bound: those get a generous one. (Without a
    // body the connect bound running out only turns the wait into a receive wait.)
    const auto withBody = [&](const QString& path) {
        HttpRequestOptions options = client.options("POST", path, Json{{"a", 1}});
        options.connectTimeout = std::chrono::seconds(30);
        return options;
    };
    for (const QByteArray method : {"GET", "POST"}) {
        const HttpError slow = errorOf(client,
            method == "POST" ? withBody(QStringLiteral("/hang")) : client.options(method, QStringLiteral("/hang")));
        EXPECT_EQ(slow.kind, HttpErrorKind::receiveTimeout) << method.constData();
        // After this time-out the client cannot tell whether the server acted on the request, so
        // repeating it might do the work twice.
        EXPECT_TRUE(slow.mayHaveReachedServer);
    }
    // The stub drops this one when it has read it: no time-out may come first.
    HttpRequestOptions drop = withBody(QStringLiteral("/drop"));
    drop.receiveTimeout = std::chrono::seconds(30);
    const HttpError dropped = errorOf(client, drop);
    EXPECT_EQ(dropped.kind, HttpErrorKind::connectionError);
    EXPECT_TRUE(dropped.mayHaveReachedServer);

    // Port 0 lets the system choose a free port. Closing the server again leaves an address where
    // nobody listens, so the connection is refused.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    // Has to be read before close(), after which serverPort() returns 0.
    const quint16 port = closed.serverPort();
    closed.close();
    client.defaults().baseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    const HttpError refused = errorOf(client, client.options("POST", QStringLiteral("/x")));
    EXPECT_EQ(refused.kind, HttpErrorKind::connectionError);
    // No connection came about, so unlike the dropped request above this one cannot have been
    // acted on.
    EXPECT_FALSE(refused.mayHaveReachedServer);
    EXPECT_TRUE(refused.isNetworkLike());

    // The base URL still points at the closed port. A token cancelled before sending has to win
    // over that: the kind is cancel, not connectionError.
    auto token = std::make_shared<CancelToken>();
    token->cancel();
    HttpRequestOptions cancelled = client.options("GET", QStringLiteral("/x"));
    cancelled.cancelToken = token;
    EXPECT_EQ(errorOf(client, cancelled).kind, HttpErrorKind::cancel);
}

TEST(HttpClient, EveryRequestIsBoundedInSizeAndTime)
{
    // The defaults every request starts from: a size cap and an overall deadline.
    const HttpRequestOptions defaults;
    EXPECT_EQ(defaults.maxResponseBytes, kDefaultMaxResponseBytes);
    EXPECT_EQ(defaults.overallTimeout, kDefaultOverallTimeout);
    EXPECT_GT(kSubscriptionMaxResponseBytes, kDefaultMaxResponseBytes);

    StubHttpServer server([](const StubRequest& r) {
        if (r.path == "/drip") {
            return StubReply{200, {{"Content-Type", "application/json"}}, {}, StubReply::Mode::drip};
        }
        if (r.path == "/announced") {
            // Announces more than the cap, sends little: refused on the announcement.
            return StubReply{200, {{"Content-Length", "100000000"}}, "x", StubReply::Mode::drip};
        }
        return StubReply{200, {{"Content-Type", "text/plain"}}, QByteArray(64 * 1024, 'x'), StubReply::Mode::respond};
    });
    HttpClient client;
    client.defaults().baseUrl = QUrl(server.origin());
    client.defaults().receiveTimeout = std::chrono::seconds(30);  // each drip restarts the idle timer
    client.defaults().overallTimeout = std::chrono::milliseconds(300);
    // The cap is 16384 bytes. The /big body has 65536 and is refused while arriving or at its end,
    // since the message is the same as for /announced.
    client.defaults().maxResponseBytes = 16 * 1024;
    struct Case {
        const char* path;
        HttpErrorKind kind;
        const char* text;
    };
    // The /drip case runs into the overall deadline of 300 ms, not the 30-second receive limit,
    // yet it is reported as receiveTimeout. The text names the limit that ran out.
    const Case cases[] = {
        {"/drip", HttpErrorKind::receiveTimeout, "The reply did not arrive within 300 ms."},
        {"/big", HttpErrorKind::unknown, "The reply is larger than 16384 bytes."},
        {"/announced", HttpErrorKind::unknown, "The reply is larger than 16384 bytes."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const HttpError e = errorOf(client, client.options("GET", QString::fromLatin1(c.path)));
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.message, QString::fromLatin1(c.text));
    }
    HttpRequestOptions roomy = client.options("GET", QStringLiteral("/big"));
    // Exactly the size of the body, 65536 bytes: a reply that just reaches the cap is still
    // accepted.
    roomy.maxResponseBytes = 64 * 1024;
    EXPECT_EQ(awaitTask(client.send(roomy)).data.text.size(), 64 * 1024);
}

TEST(HttpClient, DeeplyNestedRepliesAreRefusedNotBuilt)
{
    // Well-formed JSON of 400,009 bytes, so its depth of 200,000 arrays is the only thing wrong
    // with it. A parser that recursed once per level could exhaust the stack on it.
    const QByteArray deep = "{\"data\":" + QByteArray(200'000, '[') + QByteArray(200'000, ']') + "}";
    StubHttpServer server([&](const StubRequest&) {
        return StubReply{200, {{"Content-Type", "application/json"}}, deep, StubReply::Mode::respond};
    });
    HttpClient client;
    client.defaults().baseUrl = QUrl(server.origin());
    const HttpError e = errorOf(client, client.options("GET", QStringLiteral("/deep")));
    EXPECT_EQ(e.kind, HttpErrorKind::unknown);
    EXPECT_EQ(e.message, QStringLiteral("FormatException: JSON nested deeper than 128 levels"));
}

TEST(HttpClient, RedirectPolicies)
{
    // Declared before the redirecting server, whose handler refers to it, so that it is also
    // destroyed after it.
    StubHttpServer target([](const StubRequest&) { return StubReply::json(200, Json{{"at", "target"}}); });
    StubHttpServer server([&](const StubRequest& r) {
        // Names under .invalid never resolve, so even a client that followed this redirect would
        // reach no real host.
        const QByteArray to =
            r.path == "/to-remote-http" ? QByteArray("http://remote.invalid/x") : target.origin().toUtf8() + "/x";
        return StubReply{307, {{"Location", to}}, {}, StubReply::Mode::respond};
    });
    HttpClient client;
    client.defaults().baseUrl = QUrl(server.origin());
    // Lets the 307 itself come back as a response under RedirectPolicy::none; otherwise it would
    // be thrown as a bad status.
    client.defaults().acceptAllStatuses = true;
    struct Case {
        RedirectPolicy policy;
        const char* path;
        int status;  // 0: refused
        int targetRequests;
    };
    // The same loopback target is reached under two policies and left alone under none, where the
    // caller gets the 307. panelAddressesOnly follows the loopback address but refuses plain http
    // to a remote host.
    const Case cases[] = {
        {RedirectPolicy::noLessSafe, "/to-loopback", 200, 1},
        {RedirectPolicy::none, "/to-loopback", 307, 0},
        {RedirectPolicy::panelAddressesOnly, "/to-loopback", 200, 1},
        {RedirectPolicy::panelAddressesOnly, "/to-remote-http", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The target serves all the cases, so its record is emptied for the count below to cover
        // one case alone.
        target.requests.clear();
        HttpRequestOptions o = client.options("POST", QString::fromLatin1(c.path), Json{{"a", 1}});
        o.redirectPolicy = c.policy;
        if (c.status == 0) {
            EXPECT_EQ(errorOf(client, o).message,
                QStringLiteral("Redirect refused: plain http is allowed only on loopback"));
        } else {
            EXPECT_EQ(awaitTask(client.send(o)).statusCode, c.status);
        }
        // Counting at the target shows whether the redirect was really followed, which the status
        // alone would not prove.
        EXPECT_EQ(target.requests.size(), c.targetRequests);
    }
}

TEST(HttpClient, OneTokenCancelsEveryRequestItCarriesAndItsChildren)
{
    StubHttpServer server([](const StubRequest&) { return StubReply{0, {}, {}, StubReply::Mode::hang}; });
    HttpClient client;
    client.defaults().baseUrl = QUrl(server.origin());
    client.defaults().receiveTimeout = std::chrono::seconds(30);
    auto token = std::make_shared<CancelToken>();
    auto child = token->child();
    // The tasks are kept here while they run and are awaited only after the cancellation.
    std::vector<QCoro::Task<HttpResponse>> running;
    // Two requests share the token itself and the third carries its child, so a single cancel has
    // to reach all three.
    for (const auto& carried : {token, token, child}) {
        HttpRequestOptions o = client.options("GET", QStringLiteral("/wait"));
        o.cancelToken = carried;
        running.push_back(client.send(o));
    }
    // Cancelling before all three have arrived would test requests that were never under way. The
    // default bound of 5 seconds stays well below the 30-second receive limit.
    ASSERT_TRUE(waitUntil([&] { return server.requests.size() == 3; }));
    token->cancel();
    // Checked before the event loop runs again: the child is cancelled within the parent's
    // cancel().
    EXPECT_TRUE(child->isCancelled());
    for (auto& task : running) {
        try {
            awaitTask(std::move(task));
            ADD_FAILURE() << "not cancelled";
        } catch (const HttpError& e) {
            EXPECT_EQ(e.kind, HttpErrorKind::cancel);
        }
    }
    // A token cancelled already runs what registers later at once.
    bool ran = false;
    token->whenCancelled([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(HttpClient, AReplyWhoseBodyDidNotArriveWholeIsANetworkFailure)
{
    // Zeros compress far beyond the ratio the HTTP stack accepts for a body this large.
    const QByteArray bomb = qCompress(QByteArray(16 << 20, '\0')).mid(4);
    StubHttpServer server([&](const StubRequest& r) {
        if (r.path == "/cut-length") {
            // Announces 100 bytes but sends five before the connection is cut.
            return StubReply{200, {{"Content-Length", "100"}}, "hello", StubReply::Mode::cut};
        }
        if (r.path == "/bomb") {
            return StubReply{200, {{"Content-Encoding", "deflate"}}, bomb, StubReply::Mode::respond};
        }
        // Serves /not-deflate: ten digits that are labelled deflate but are no zlib stream.
        return StubReply{200, {{"Content-Encoding", "deflate"}}, "0123456789", StubReply::Mode::respond};
    });
    HttpClient client;
    client.defaults().baseUrl = QUrl(server.origin());
    client.defaults().receiveTimeout = std::chrono::seconds(30);
    for (const char* path : {"/cut-length", "/bomb", "/not-deflate"}) {
        SCOPED_TRACE(path);
        const HttpError e = errorOf(client, client.options("GET", QString::fromLatin1(path)));
        // Rules out the value errorOf returns for a success, so a shortened body cannot pass as a
        // whole one.
        EXPECT_NE(e.message, QStringLiteral("(no failure)"));
        EXPECT_TRUE(e.isNetworkLike());
        // The 200 status had arrived by then, but the error carries no response, so no caller can
        // mistake a partial body for the reply.
        EXPECT_FALSE(e.response.has_value());
    }
}

// Needs no server, as timeoutText only formats its arguments. The three limits differ, so a
// mixed-up row would show in the text.
TEST(HttpClient, EachTimeOutSaysWhichLimitRanOut)
{
    struct Case {
        HttpErrorKind kind;
        std::chrono::milliseconds limit;
        const char* text;
    };
    const Case cases[] = {
        {HttpErrorKind::connectionTimeout, std::chrono::milliseconds(100), "The connection took longer than 100 ms."},
        {HttpErrorKind::sendTimeout, std::chrono::milliseconds(200), "Sending the request took longer than 200 ms."},
        {HttpErrorKind::receiveTimeout, std::chrono::milliseconds(300), "The reply did not arrive within 300 ms."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timeoutText(c.kind, c.limit), QString::fromUtf8(c.text));
    }
}

TEST(HttpClient, CancellingAllEndsEveryWaitingRequestBeforeItReturns)
{
    StubHttpServer server([](const StubRequest&) { return StubReply{0, {}, {}, StubReply::Mode::hang}; });
    HttpClient client;
    client.defaults().baseUrl = QUrl(server.origin());
    std::optional<HttpErrorKind> ended;
    // The lambda captures nothing and takes what it needs as parameters: the closure is gone after
    // this statement, while the coroutine frame keeps the task and the reference to ended, which
    // is declared earlier and so outlives it.
    auto waiting = [](QCoro::Task<HttpResponse> sending, std::optional<HttpErrorKind>& kind) -> QCoro::Task<> {
        try {
            co_await std::move(sending);
            // A request that succeeds still sets a value, so the test then fails on the kind and
            // not on a missing result.
            kind = HttpErrorKind::unknown;
        } catch (const HttpError& e) {
            kind = e.kind;
        }
    }(client.send(client.options("GET", QStringLiteral("/wait"))), ended);
    ASSERT_TRUE(waitUntil([&] { return server.requests.size() == 1; }));
    client.cancelAll();
    // No event loop runs between cancelAll and this line, so ended is set only if cancelAll itself
    // resumed the waiting coroutine.
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(*ended, HttpErrorKind::cancel);
    // Later requests end as cancelled without going out.
    EXPECT_EQ(errorOf(client, client.options("GET", QStringLiteral("/later"))).kind, HttpErrorKind::cancel);
    // Still the one request from before cancelAll, so the later one never reached the server.
    EXPECT_EQ(server.requests.size(), 1);
}
