/*
 * Checks the banner rules with plain literal inputs, then the image cache against a local
 * ImageServer. A cache test requests addresses, waits for the loaded or failed signal, and then
 * reads sizes and pictures. The counts of fetches and server requests tell whether a picture came
 * over the network or from what the cache had kept. The cache is built on a WebPictures object, so
 * that object is declared first and outlives it.
 */
#include "pages/dashboard/BannerRules.h"
#include "control/WebPictures.h"
#include "pages/dashboard/BannerImageCache.h"
#include "support/AwaitTask.h"
#include "support/ImageServer.h"
#include "support/QtPrinting.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace veskar {
namespace {

Carousel banner(const char* image, const char* link)
{
    return Carousel{QString::fromUtf8(image), QString::fromUtf8(link)};
}

TEST(BannerRulesTest, OnlyEntriesWithImageAndLinkCount)
{
    // The first entry lacks a link and the second an image, so the last two remain, in their
    // original order.
    const QList<Carousel> items{banner("https://a/1.png", ""), banner("", "https://b"),
        banner("https://a/2.png", "https://c"), banner("https://a/3.png", "https://d")};
    const QList<Carousel> valid = BannerRules::validItems(items);
    ASSERT_EQ(valid.size(), 2);
    EXPECT_EQ(valid[0].link, QStringLiteral("https://c"));
    EXPECT_EQ(valid[1].link, QStringLiteral("https://d"));
    EXPECT_TRUE(BannerRules::validItems({banner("", ""), banner("x", "")}).isEmpty());
}

TEST(BannerRulesTest, FitInAWindow1000PixelsWide)
{
    const QSizeF box = BannerRules::boxFor(1000);
    ASSERT_EQ(box, QSizeF(968, 184));
    // The box is about 5.26 times as wide as high. 1600x300 (5.33) is close enough to cover it,
    // 4000x400 (10) is far wider and fits the width, 400x400 (1) fits the height, and 800x200 (4)
    // lies between and is contained. An image with no width has no usable ratio and falls back to
    // cover.
    const std::pair<QSizeF, BannerFit> cases[] = {
        {{1600, 300}, BannerFit::cover},
        {{4000, 400}, BannerFit::fitWidth},
        {{400, 400}, BannerFit::fitHeight},
        {{800, 200}, BannerFit::contain},
        {{0, 200}, BannerFit::cover},
    };
    for (const auto& [image, fit] : cases) {
        EXPECT_EQ(BannerRules::fitFor(image, box), fit) << image.width() << "x" << image.height();
    }
}

TEST(BannerRulesTest, TheNextBannerWraps)
{
    EXPECT_EQ(BannerRules::nextIndex(0, 3), 1);
    EXPECT_EQ(BannerRules::nextIndex(2, 3), 0);
    EXPECT_EQ(BannerRules::nextIndex(0, 1), 0);
}

TEST(BannerRulesTest, OnlyWebAddressesAreFetchedOrOpened)
{
    // QUrl lowercases the scheme, so HTTPS passes. An address without a host fails even with a web
    // scheme, and one without a scheme parses as a relative path.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com/a.png", true},
        {"http://127.0.0.1:8080/x", true},
        {"HTTPS://example.com/", true},
        {"file:///etc/passwd", false},
        {"ms-settings:network", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/a.png", false},
        {"https:///nohost", false},
        {"example.com/a.png", false},
        {"", false},
    };
    for (const auto& [address, web] : cases) {
        EXPECT_EQ(BannerRules::isWebAddress(QUrl(QString::fromUtf8(address))), web) << address;
    }
}

TEST(BannerRulesTest, TapsWithinTwoSecondsOfAnOpeningAreHeldBack)
{
    BannerTapGate gate;
    EXPECT_TRUE(gate.tryOpen(10'000));
    EXPECT_FALSE(gate.tryOpen(11'000));
    // Still 1 ms short of the two seconds. The refused taps do not restart the wait: it runs from
    // the opening at 10'000, so 12'000 opens, and 14'000 is again exactly two seconds on.
    EXPECT_FALSE(gate.tryOpen(11'999));
    EXPECT_TRUE(gate.tryOpen(12'000));
    EXPECT_TRUE(gate.tryOpen(14'000));
}

TEST(BannerImageCacheTest, FetchesEachAddressOnceAndKeepsItForTheRun)
{
    ImageServer server;
    WebPictures pictures(WebPictures::Settings{16 * 1024, std::chrono::seconds(10)});
    BannerImageCache cache(pictures);
    QSignalSpy loaded(&cache, &BannerImageCache::loaded);
    cache.request(server.url("/ok.png"));
    // Asked for again before the event loop has run, so the first fetch is still under way and
    // serves both requests.
    cache.request(server.url("/ok.png"));
    ASSERT_TRUE(waitUntil([&] { return loaded.count() == 1; }));
    EXPECT_EQ(cache.imageSize(server.url("/ok.png")), QSize(40, 20));
    cache.request(server.url("/ok.png"));
    // Gives a fetch wrongly started by the third request the chance to show in the counts.
    QCoreApplication::processEvents();
    EXPECT_EQ(cache.fetchCount(), 1);
    EXPECT_EQ(server.requests, 1);
}

TEST(BannerImageCacheTest, RefusesOtherSchemesOversizedAnswersNonImagesAndSlowServers)
{
    ImageServer server;
    WebPictures pictures(WebPictures::Settings{16 * 1024, std::chrono::milliseconds(300)});
    BannerImageCache cache(pictures);
    QSignalSpy failed(&cache, &BannerImageCache::failed);
    const QUrl refused[] = {QUrl(QStringLiteral("file:///etc/hosts")), QUrl(QStringLiteral("ms-settings:display"))};
    for (const QUrl& url : refused) {
        cache.request(url);
    }
    // Read without waiting: a refused scheme reports its failure inside request() and starts no
    // fetch.
    EXPECT_EQ(failed.count(), 2);
    EXPECT_EQ(cache.fetchCount(), 0);
    for (const char* path : {"/big.png", "/text", "/slow"}) {
        cache.request(server.url(path));
    }
    // The two refusals above plus one failure for each of the three paths.
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 5; }));
    for (const char* path : {"/big.png", "/text", "/slow"}) {
        EXPECT_FALSE(cache.imageSize(server.url(path)).has_value()) << path;
        EXPECT_TRUE(cache.picture(server.url(path), QSize(40, 20)).isNull()) << path;
        EXPECT_FALSE(cache.isLoading(server.url(path))) << path;
    }
    // A failure is not kept: the next request tries again.
    cache.request(server.url("/text"));
    // Three fetches before and this one; it counts as soon as it is requested.
    EXPECT_EQ(cache.fetchCount(), 4);
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 6; }));
}

TEST(BannerImageCacheTest, KeepsTheDecodedPictureOfTheShownBannerOnlyAndDecodesOthersAgain)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(QColor(0x20, 0x60, 0xC0));
    ImageServer server(image);
    WebPictures pictures(WebPictures::Settings{16 * 1024, std::chrono::seconds(10)});
    BannerImageCache cache(pictures);
    QSignalSpy loaded(&cache, &BannerImageCache::loaded);
    const QUrl shown = server.url("/ok.png");
    const QUrl slidAway = server.url("/ok.bmp");
    cache.request(shown);
    cache.request(slidAway);
    ASSERT_TRUE(waitUntil([&] { return loaded.count() == 2; }));
    // QImage shares its data between copies, and isDetached() is true once no other copy holds it.
    // Keeping both results here therefore shows whether the cache still has its own.
    const QImage shownPicture = cache.picture(shown, QSize(20, 10));
    const QImage slidAwayPicture = cache.picture(slidAway, QSize(20, 10));
    // Shared with the cache while it keeps them.
    EXPECT_FALSE(shownPicture.isDetached());
    EXPECT_FALSE(slidAwayPicture.isDetached());
    cache.keepPictureOf(shown);
    EXPECT_FALSE(shownPicture.isDetached());
    EXPECT_TRUE(slidAwayPicture.isDetached());
    // Shown again, it is decoded again from the file kept, without a fetch.
    const QImage again = cache.picture(slidAway, QSize(20, 10));
    EXPECT_EQ(again.size(), QSize(20, 10));
    EXPECT_EQ(again.pixelColor(10, 5), QColor(0x20, 0x60, 0xC0));
    EXPECT_EQ(server.requests, 2);
}

TEST(BannerImageCacheTest, ShowsEachFormatAtTheSizeAskedButNeverAboveItsOwn)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(QColor(0x20, 0x60, 0xC0));
    ImageServer server(image);
    WebPictures pictures(WebPictures::Settings{16 * 1024, std::chrono::seconds(10)});
    BannerImageCache cache(pictures);
    QSignalSpy loaded(&cache, &BannerImageCache::loaded);
    // bmp is kept deflated; xpm has no signature of its own and is recognised by its content.
    const char* paths[] = {"/ok.png", "/ok.bmp", "/ok.xpm"};
    for (const char* path : paths) {
        cache.request(server.url(path));
    }
    ASSERT_TRUE(waitUntil([&] { return loaded.count() == 3; }));
    // Pairs of the size asked and the size given. For 10x10 the smaller of 10/40 and 10/20 counts,
    // giving 10x5; for 21x10 the height limits the scale to one half, giving 20x10. Asking for 0x0
    // gives a null picture, which has no pixel to compare.
    const std::pair<QSize, QSize> sizes[] = {
        {{20, 10}, {20, 10}},
        {{10, 10}, {10, 5}},  // proportions kept
        {{400, 200}, {40, 20}},  // not blown up: the painter scales it
        {{40, 20}, {40, 20}},
        {{21, 10}, {20, 10}},
        {{0, 0}, {0, 0}},
    };
    for (const char* path : paths) {
        EXPECT_EQ(cache.imageSize(server.url(path)), QSize(40, 20)) << path;
        for (const auto& [asked, shown] : sizes) {
            const QImage picture = cache.picture(server.url(path), asked);
            EXPECT_EQ(picture.size(), shown) << path << " asked " << asked.width() << "x" << asked.height();
            if (!picture.isNull()) {
                EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(0x20, 0x60, 0xC0))
                    << path;
            }
        }
    }
    // One fetch for each path; the different sizes all came from the files kept.
    EXPECT_EQ(server.requests, 3);
}

TEST(BannerImageCacheTest, HoldsAnOpaquePictureAtThreeBytesAPixelAndKeepsTheAlphaOfOthers)
{
    QImage opaque(40, 20, QImage::Format_RGB32);
    opaque.fill(QColor(0x20, 0x60, 0xC0));
    QImage clear(40, 20, QImage::Format_ARGB32);
    clear.fill(QColor(0x20, 0x60, 0xC0, 0x80));
    const std::pair<QImage, int> cases[] = {{opaque, 24}, {clear, 32}};
    for (const auto& [image, depth] : cases) {
        // A server for each case, since the same path has to answer with a different image.
        ImageServer server(image);
        WebPictures pictures(WebPictures::Settings{16 * 1024, std::chrono::seconds(10)});
        BannerImageCache cache(pictures);
        QSignalSpy loaded(&cache, &BannerImageCache::loaded);
        const QUrl url = server.url("/ok.png");
        cache.request(url);
        ASSERT_TRUE(waitUntil([&] { return loaded.count() == 1; }));
        const QImage picture = cache.picture(url, QSize(20, 10));
        EXPECT_EQ(picture.size(), QSize(20, 10));
        EXPECT_EQ(picture.depth(), depth);
        // The picture is half the size, so (10, 5) matches (20, 10) in the source. QColor compares
        // alpha as well, so losing the 0x80 would fail here.
        EXPECT_EQ(picture.pixelColor(10, 5), image.pixelColor(20, 10));
    }
}

}  // namespace
}  // namespace veskar
