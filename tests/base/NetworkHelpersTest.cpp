/*
 * Tests downloads, QR code reading, file picking and network interface names without leaving the
 * machine. Downloads go to a stub server on the loopback address, whose reply mode decides whether
 * a reply is completed, cut off, stalled or dripped. QR codes are drawn into a temporary folder
 * and read back, and the picker talks to dialogs with a scripted answer. awaitTask turns each
 * coroutine into a plain result or exception, so the tests read in sequence.
 */
#include "base/DownloadClient.h"
#include "base/Picker.h"
#include "base/ProgramModule.h"
#include "base/QrCodeReader.h"

#include "fakes/StubHttpServer.h"
#include "support/AwaitTask.h"
#include "support/QrImage.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace std::chrono_literals;

TEST(DownloadClient, BodyHeadersAndUserAgentOfTheMoment)
{
    StubHttpServer server([](const StubRequest& r) {
        if (r.path == "/missing") {
            return StubReply{404, {}, "no", StubReply::Mode::cut};
        }
        return StubReply{200, {{"Subscription-Userinfo", "upload=1; download=2"}}, "proxies: []\n",
            StubReply::Mode::cut};
    });
    QString ua = QStringLiteral("first");
    // The user agent is a callback asked at each request, so changing ua later affects the same
    // client. The two limits are for sending and receiving, in that order.
    DownloadClient client([&] { return ua; }, {2s, 2s});
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.port());
    const auto response = awaitTask(client.getFileResponseForUrl(QUrl(base + QStringLiteral("/sub"))));
    EXPECT_EQ(response.body, "proxies: []\n");
    // Header names match without regard to case: the stub sends "Subscription-Userinfo". A header
    // that was not sent gives an empty optional.
    EXPECT_EQ(response.header("subscription-userinfo"), QStringLiteral("upload=1; download=2"));
    EXPECT_FALSE(response.header("content-disposition").has_value());
    ua = QStringLiteral("second");
    // A 404 throws although it came with a body.
    EXPECT_THROW(awaitTask(client.getFileResponseForUrl(QUrl(base + QStringLiteral("/missing")))), DownloadError);
    // This must stop the test on a mismatch, because the next lines index into the list.
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_EQ(server.requests[0].headers.value("user-agent"), "first");
    EXPECT_EQ(server.requests[1].headers.value("user-agent"), "second");
    EXPECT_EQ(DownloadClient::defaultUserAgent(QStringLiteral("1.2.3")),
        QStringLiteral("Torvane/v1.2.3 clash-verge Platform/windows"));
}

TEST(DownloadClient, ABodyCutOffAfterAGoodStatusIsAFailure)
{
    // Promises a longer body than it sends, then closes the connection.
    StubHttpServer server([](const auto&) {
        // 100 bytes are promised and 10 arrive, so a status of 200 alone must not count as
        // success.
        return StubReply{200, {{"Content-Length", "100"}}, "proxies: [", StubReply::Mode::cut};
    });
    DownloadClient client([] { return QStringLiteral("ua"); }, {2s, 2s});
    EXPECT_THROW(
        awaitTask(client.getFileResponseForUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/sub").arg(server.port())))),
        DownloadError);
}

TEST(DownloadClient, SendingAndReceivingHaveTheirOwnTimeouts)
{
    const DownloadClient::Timeouts defaults;
    EXPECT_EQ(defaults.send, 35s);
    EXPECT_EQ(defaults.receive, 40s);

    struct Case {
        const char* name;
        QByteArray head;
    };
    // The server falls silent at three stages: before any answer, within the headers and within
    // the body. The receive limit has to cover all of them.
    const Case cases[] = {
        {"no answer at all", {}},
        {"status line and no more", "HTTP/1.1 200 OK\r\n"},
        {"body cut short", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nproxies: ["},
    };
    for (const Case& c : cases) {
        // Reads the request and answers with the head (possibly nothing), then falls silent with
        // the connection open.
        StubHttpServer server([&](const auto&) { return StubReply{0, {}, c.head, StubReply::Mode::stall}; });
        // The request goes out at once: only the receive limit may end it.
        DownloadClient client([] { return QStringLiteral("ua"); }, {60s, 150ms});
        try {
            awaitTask(client.getFileResponseForUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/sub").arg(server.port()))));
            // ADD_FAILURE records the failure and lets the remaining cases run, where FAIL would
            // leave the test.
            ADD_FAILURE() << c.name << ": a stalled download succeeded";
        } catch (const DownloadError& e) {
            EXPECT_STREQ(e.what(), "Download failed: no answer for 150 ms") << c.name;
        }
    }
}

TEST(DownloadClient, EachAttemptHasADeadlineAndTheBodyACap)
{
    // The overall limit bounds a whole attempt, however steadily bytes arrive.
    EXPECT_EQ(DownloadClient::Timeouts().overall, 3min);
    // 64 shifted left by 20 is 67108864 bytes.
    EXPECT_EQ(DownloadClient::builtMaxBodyBytes(), qint64(64) << 20);

    // There is no Content-Length, so the size shows only while bytes arrive. The stub then stalls,
    // so the refusal must come from counting the 4000 bytes and not from the end of the body.
    const QByteArray unannounced = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(4000, 'x');
    StubHttpServer server([&](const StubRequest& r) {
        if (r.path == "/trickle") {
            // A byte every 10 ms never leaves the connection silent for the idle limit.
            StubReply reply{200, {{"Content-Length", "1000"}}, "x", StubReply::Mode::drip};
            reply.dripMs = 10;
            return reply;
        }
        if (r.path == "/announced") {
            // The announced length alone exceeds the cap of 1000 bytes, so the refusal need not
            // wait for that much body.
            return StubReply{200, {{"Content-Length", "1000001"}}, "x", StubReply::Mode::drip};
        }
        if (r.path == "/unannounced") {
            return StubReply{0, {}, unannounced, StubReply::Mode::stall};
        }
        return StubReply{200, {}, QByteArray(1000, 'y'), StubReply::Mode::respond};
    });
    // Sending may take 60 s, silence 5 s and the whole attempt 300 ms; the last argument is the
    // cap in bytes. The first two are long enough that only the overall limit or the cap can end a
    // case.
    DownloadClient client([] { return QStringLiteral("ua"); }, {60s, 5s, 300ms}, 1000);
    const auto get = [&](const char* path) {
        return client.getFileResponseForUrl(
            QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server.port()).arg(QString::fromLatin1(path))));
    };
    struct Case {
        const char* path;
        const char* failure;
    };
    const Case cases[] = {
        {"/trickle", "Download failed: not finished within 300 ms"},
        {"/announced", "Download failed: the body is larger than 1000 bytes"},
        {"/unannounced", "Download failed: the body is larger than 1000 bytes"},
    };
    for (const Case& c : cases) {
        try {
            awaitTask(get(c.path));
            ADD_FAILURE() << c.path << ": downloaded";
        } catch (const DownloadError& e) {
            EXPECT_STREQ(e.what(), c.failure) << c.path;
        }
    }
    // The cap is inclusive: exactly 1000 bytes still pass.
    EXPECT_EQ(awaitTask(get("/at-the-cap")).body, QByteArray(1000, 'y'));
}

// The file name comes from a hash of the text, so different codes can share one folder. A fatal
// assertion cannot be used here because the function returns a value.
QString qrImage(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath(QString::number(qHash(text)) + QStringLiteral(".png"));
    EXPECT_TRUE(writeQrImage(path, text)) << text.constData();
    return path;
}

TEST(QrCodeReader, OnlyAnAddressIsAProfileCode)
{
    QTemporaryDir dir;
    const QString https = qrImage(dir, "https://sub.example/s?token=1");
    EXPECT_EQ(QrCodeReader::readConfigUrl(https), QStringLiteral("https://sub.example/s?token=1"));
    EXPECT_FALSE(QrCodeReader::readConfigUrl(qrImage(dir, "sub.example/plain")).has_value());
    // readFirst returns whatever text the code holds; only readConfigUrl filters by address.
    EXPECT_EQ(QrCodeReader::readFirst(qrImage(dir, "sub.example/plain")), QStringLiteral("sub.example/plain"));
    // The scheme is compared with its case, so an upper-case HTTPS is not accepted.
    EXPECT_FALSE(QrCodeReader::readConfigUrl(qrImage(dir, "HTTPS://upper.example")).has_value());
    // Profiles download over HTTP only, so a code with another scheme is no profile address.
    EXPECT_EQ(QrCodeReader::readConfigUrl(qrImage(dir, "http://plain.example/s")),
        QStringLiteral("http://plain.example/s"));
    EXPECT_FALSE(QrCodeReader::readConfigUrl(qrImage(dir, "ftp://files.example/s")).has_value());
    QImage blank(100, 100, QImage::Format_Grayscale8);
    blank.fill(255);
    const QString blankPath = dir.filePath(QStringLiteral("blank.png"));
    blank.save(blankPath);
    // A picture without a code and a missing file both give nothing rather than an exception.
    EXPECT_FALSE(QrCodeReader::readFirst(blankPath).has_value());
    EXPECT_FALSE(QrCodeReader::readFirst(dir.filePath(QStringLiteral("none.png"))).has_value());
}

// A Qt message handler is a plain function and cannot capture a local list, so it reaches the list
// through this pointer. It is set only around the time the handler is installed.
QStringList* g_qrReaderLog = nullptr;

// Each line is kept with the category it went through: "veskar.base: text".
void keepQrReaderLogLine(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    g_qrReaderLog->append(QString::fromUtf8(context.category) + u": " + text);
}

TEST(QrCodeReader, WithoutItsModuleNothingIsReadAndTheReasonIsLogged)
{
    QTemporaryDir dir;
    const QString code = qrImage(dir, "https://sub.example/s?token=1");
    // The module is looked for in the temporary folder, which holds only the picture.
    ProgramModule missing(QStringLiteral("VeskarQrReader"), dir.path());
    QStringList lines;
    g_qrReaderLog = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(keepQrReaderLogLine);
    const std::optional<QString> text = QrCodeReader::readFirst(code, missing);
    // The old handler returns before the list is released and before the checks, so no later
    // message can reach a dead list.
    qInstallMessageHandler(previous);
    g_qrReaderLog = nullptr;
    EXPECT_FALSE(text.has_value());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("QR code reader component is missing"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(missing.path())) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("veskar.base: "))) << lines[0].toStdString();
}

// Answers at once with one scripted value for all three dialogs. An empty answer stands for a user
// who cancelled, and that is the initial state.
class ScriptedDialogs final : public FileDialogs {
public:
    QCoro::Task<std::optional<QString>> openFile(QString) override { co_return std::optional<QString>(answer); }
    QCoro::Task<std::optional<QString>> pickImage(QString) override { co_return std::optional<QString>(answer); }
    QCoro::Task<std::optional<QString>> saveFile(QString proposed) override
    {
        proposedPath = proposed;
        co_return std::optional<QString>(answer);
    }
    std::optional<QString> answer;
    QString proposedPath;
};

TEST(Picker, CancelGivesNothingAndABadCodeFailsWithTheCatalogueKey)
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    Picker picker(dialogs, dir.path());
    EXPECT_FALSE(awaitTask(picker.pickerFile()).has_value());
    EXPECT_FALSE(awaitTask(picker.pickerConfigQRCode()).has_value());
    EXPECT_FALSE(awaitTask(picker.saveFile(QStringLiteral("a.log"), "x")).has_value());
    // The proposal joins the picker's folder and the file name, and it is made even when the user
    // then cancels.
    EXPECT_EQ(dialogs.proposedPath, dir.filePath(QStringLiteral("a.log")));

    // The picture holds a readable code without a scheme. That is an error, unlike a cancelled
    // dialog, and its text is a key for the caller to translate.
    dialogs.answer = qrImage(dir, "no scheme");
    try {
        awaitTask(picker.pickerConfigQRCode());
        FAIL() << "expected a failure";
    } catch (const PickerError& e) {
        EXPECT_STREQ(e.what(), "pleaseUploadValidQrcode");
    }
    // The folders deep/er do not exist, so saveFile must create them. pickerFile then reads the
    // same path back, which checks the written bytes too.
    dialogs.answer = dir.filePath(QStringLiteral("deep/er/out.log"));
    EXPECT_EQ(awaitTask(picker.saveFile(QStringLiteral("out.log"), "line")), dialogs.answer);
    const auto picked = awaitTask(picker.pickerFile());
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->bytes, "line");
    EXPECT_EQ(picked->size, 4);
    EXPECT_EQ(picked->name, QStringLiteral("out.log"));
}

TEST(NetworkInterfaceExt, WifiNames)
{
    for (const char* yes : {"Wi-Fi", "WLAN 2", "wlan0", "en0", "eth0"}) {
        EXPECT_TRUE(NetworkInterfaceExt::isWifi(QString::fromUtf8(yes))) << yes;
    }
    // "eth1" is refused while "eth0" is accepted, so the prefix alone does not decide.
    for (const char* no : {"Ethernet", "eth1", "lo"}) {
        EXPECT_FALSE(NetworkInterfaceExt::isWifi(QString::fromUtf8(no))) << no;
    }
}

}  // namespace
}  // namespace veskar
