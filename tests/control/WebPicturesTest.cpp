/*
 * Exercises the picture source against an image server whose request counter tells a real fetch
 * from an answer given out of what is kept. Each networked test builds its own server and source,
 * so counts start afresh and nothing kept carries over. Every load or fetch is awaited to its end
 * before the counter is read, so the expected counts follow from the order of the calls. The
 * format check needs neither server nor source: it hands byte strings to a static function.
 */
#include "control/WebPictures.h"

#include "support/AwaitTask.h"
#include "support/ImageServer.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <chrono>

namespace veskar {
namespace {

// Serves both as the source's own limit and as the limit most calls pass: 16 * 1024 = 16384 bytes.
constexpr qint64 kCap = 16 * 1024;

WebPictures::Settings settings()
{
    return WebPictures::Settings{kCap, std::chrono::seconds(10)};
}

// Every screen asks the one source: an address is fetched once and then given from what is
// kept, a bitmap (kept deflated) comes back byte for byte, and a caller's lower cap is kept.
TEST(WebPicturesTest, EachAddressIsFetchedOnceAndKeptForTheRun)
{
    ImageServer server;
    WebPictures pictures(settings());
    const QUrl png = server.url("/ok.png");
    const QUrl bmp = server.url("/ok.bmp");
    const std::optional<QByteArray> first = awaitTask(pictures.load(png, kCap));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(WebPictures::declaredFormat(*first), QByteArray("png"));
    EXPECT_EQ(awaitTask(pictures.load(png, kCap)), first);
    EXPECT_EQ(pictures.kept(png), first);
    EXPECT_EQ(server.requests, 1);

    const std::optional<QByteArray> bitmap = awaitTask(pictures.load(bmp, kCap));
    ASSERT_TRUE(bitmap.has_value());
    EXPECT_EQ(pictures.kept(bmp), bitmap);
    EXPECT_EQ(server.requests, 2);

    // One byte under the file's size must be refused and the exact size accepted, so the cap is
    // inclusive. The counter stays at 2 through both calls: the refusal is decided on the kept
    // copy and does not drop it.
    const WebPictures::Fetched small = awaitTask(pictures.fetch(png, first->size() - 1));
    EXPECT_FALSE(small.file.has_value());
    EXPECT_TRUE(small.failure.contains(QStringLiteral("larger than"))) << small.failure.toStdString();
    EXPECT_EQ(awaitTask(pictures.load(png, first->size())), first);
    EXPECT_EQ(server.requests, 2);

    pictures.forget(png);
    EXPECT_FALSE(pictures.kept(png).has_value());
    EXPECT_EQ(awaitTask(pictures.load(png, kCap)), first);
    EXPECT_EQ(server.requests, 3);
}

// Refused addresses are never asked for; a failed fetch is not kept, so the next one tries
// again.
TEST(WebPicturesTest, OnlyWebAddressesAreFetchedAndFailuresAreNotKept)
{
    ImageServer server;
    WebPictures pictures(settings());
    for (const char* address : {"file:///etc/hosts", "ms-settings:display", "ftp://127.0.0.1/ok.png", ""}) {
        const WebPictures::Fetched fetched = awaitTask(pictures.fetch(QUrl(QString::fromUtf8(address)), kCap));
        EXPECT_FALSE(fetched.file.has_value()) << address;
        EXPECT_FALSE(fetched.failure.isEmpty()) << address;
    }
    EXPECT_EQ(server.requests, 0);
    const QUrl big = server.url("/big.png");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        // The caller allows 8 * 16384 = 131072 bytes, more than the source's own setting, and the
        // fetch must still fail.
        const WebPictures::Fetched fetched = awaitTask(pictures.fetch(big, kCap * 8));
        EXPECT_FALSE(fetched.file.has_value()) << attempt;
        EXPECT_FALSE(fetched.failure.isEmpty()) << attempt;
        EXPECT_FALSE(pictures.kept(big).has_value()) << attempt;
        EXPECT_EQ(server.requests, attempt);
    }
}

// A picture may be at most three redirects away.
TEST(WebPicturesTest, AtMostThreeRedirectsAreFollowed)
{
    ImageServer server;
    WebPictures pictures(settings());
    const struct {
        const char* path;
        bool fetched;
    } cases[] = {{"/hop0", true}, {"/hop1", true}, {"/hop3", true}, {"/hop4", false}};
    for (const auto& c : cases) {
        const WebPictures::Fetched fetched = awaitTask(pictures.fetch(server.url(c.path), kCap));
        EXPECT_EQ(fetched.file.has_value(), c.fetched) << c.path << " " << fetched.failure.toStdString();
    }
}

TEST(WebPicturesTest, TheFormatIsTheOneTheBytesDeclare)
{
    // The literals with NUL bytes inside need an explicit length, because QByteArray would
    // otherwise stop at the first NUL. The WAVE row shows that a RIFF header alone does not make a
    // webp.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "png"},
        {QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10), "jpeg"},
        {"GIF89a\x01\0", "gif"},
        {"GIF87a", "gif"},
        {"BM\x36\x10", "bmp"},
        {QByteArray("RIFF\x24\0\0\0WEBPVP8 ", 16), "webp"},
        {QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16), ""},
        {"\x89PNG", ""},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", ""},
        {"not an image", ""},
        {"", ""},
    };
    for (const auto& [bytes, format] : cases) {
        EXPECT_EQ(WebPictures::declaredFormat(bytes), format) << bytes.toHex().toStdString();
    }
}

}  // namespace
}  // namespace veskar
