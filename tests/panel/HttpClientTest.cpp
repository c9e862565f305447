#include "StubHttpServer.h"
#include "panel/HttpClient.h"

#include "Await.h"

#include <gtest/gtest.h>

using namespace veskar;
using namespace veskar::test;

namespace {

HttpError errorOf(HttpClient& client, HttpRequestOptions options)
{
    try {
        await(client.send(std::move(options)));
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
        return StubReply::json(200, Json{{"echo", r.body.toStdString()}, {"method", r.method.toStdString()}});
    });
    HttpClient client;
    client.defaults().baseUrl = QUrl(server.origin());
    HttpRequestOptions post = client.options("POST", QStringLiteral("/json"), Json{{"b", 1}, {"a", "x y"}});
    post.setHeader("Content-Type", "application/x-www-form-urlencoded");
    const HttpResponse r = await(client.send(post));
    EXPECT_EQ(r.statusCode, 200);
    EXPECT_EQ(r.data.json["echo"], "b=1&a=x+y");
    EXPECT_EQ(await(client.send(client.options("GET", QStringLiteral("/text")))).data.text, QStringLiteral("hello"));
    const HttpError e = errorOf(client, client.options("GET", QStringLiteral("/missing")));
    EXPECT_EQ(e.kind, HttpErrorKind::badResponse);
    ASSERT_TRUE(e.response);
    EXPECT_EQ(e.response->data.json["message"], "gone");
    HttpRequestOptions any = client.options("GET", QStringLiteral("/missing"));
    any.acceptAllStatuses = true;
    EXPECT_EQ(await(client.send(any)).statusCode, 404);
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
    for (const QByteArray method : {"GET", "POST"}) {
        const HttpError slow = errorOf(client, client.options(method, QStringLiteral("/hang"), method == "POST" ? Json{{"a", 1}} : Json()));
        EXPECT_EQ(slow.kind, HttpErrorKind::receiveTimeout) << method.constData();
        EXPECT_TRUE(slow.mayHaveReachedServer);
    }
    const HttpError dropped = errorOf(client, client.options("POST", QStringLiteral("/drop"), Json{{"a", 1}}));
    EXPECT_EQ(dropped.kind, HttpErrorKind::connectionError);
    EXPECT_TRUE(dropped.mayHaveReachedServer);

    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    client.defaults().baseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    const HttpError refused = errorOf(client, client.options("POST", QStringLiteral("/x")));
    EXPECT_EQ(refused.kind, HttpErrorKind::connectionError);
    EXPECT_FALSE(refused.mayHaveReachedServer);
    EXPECT_TRUE(refused.isNetworkLike());

    auto token = std::make_shared<CancelToken>();
    token->cancel();
    HttpRequestOptions cancelled = client.options("GET", QStringLiteral("/x"));
    cancelled.cancelToken = token;
    EXPECT_EQ(errorOf(client, cancelled).kind, HttpErrorKind::cancel);
}
