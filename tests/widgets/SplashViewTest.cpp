#include "TestSupport.h"
#include "widgets/SplashView.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(SplashStatus, ShowsTheLastThreeLinesFadingOut)
{
    struct Case {
        QStringList lines;
        QStringList shown;
        QList<double> opacities;
        QList<int> sizes;
    };
    const Case cases[] = {
        {{}, {}, {}, {}},
        {{QStringLiteral("a")}, {QStringLiteral("a")}, {1.0}, {15}},
        {{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("a"), QStringLiteral("b")}, {0.55, 1.0}, {12, 15}},
        {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")},
         {QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}, {0.35, 0.55, 1.0}, {11, 12, 15}},
    };
    for (const auto& c : cases) {
        const SplashStatus s(c.lines, false, {}, false);
        EXPECT_EQ(s.displayLines(), c.shown);
        for (int i = 0; i < c.shown.size(); ++i) {
            EXPECT_DOUBLE_EQ(s.lineStyle(i).opacity, c.opacities[i]);
            EXPECT_EQ(s.lineStyle(i).fontSize, c.sizes[i]);
        }
    }
    EXPECT_EQ(SplashStatus({QStringLiteral("a")}, false, {}, false).lineStyle(0).weight, 600);
}

TEST(SplashStatus, ButtonsFollowFailureRetryAndError)
{
    struct Case {
        const char* name;
        bool failed;
        QString error;
        bool hasRetry;
        bool retry, details;
        const char* title;
    };
    const Case cases[] = {
        {"failed, retry, blank error", true, QStringLiteral("  \n "), true, true, false, "Initialization failed"},
        {"failed, error, no retry", true, QStringLiteral("boom"), false, false, true, "Initialization failed"},
        {"failed, neither", true, QString(), false, false, false, "Initialization failed"},
        {"failed, both", true, QStringLiteral("boom"), true, true, true, "Initialization failed"},
        {"running with an error text", false, QStringLiteral("boom"), true, false, false, "Initializing"},
    };
    for (const auto& c : cases) {
        const SplashStatus s({QStringLiteral("x")}, c.failed, c.error, c.hasRetry);
        EXPECT_EQ(s.showsRetry(), c.retry) << c.name;
        EXPECT_EQ(s.showsErrorDetails(), c.details) << c.name;
        EXPECT_EQ(s.title(englishTexts()), QString::fromUtf8(c.title)) << c.name;
    }
    EXPECT_NE(SplashStatus({}, true, {}, false).titleColor(), QColor(Qt::white));
    EXPECT_EQ(SplashStatus({}, false, {}, false).titleColor(), QColor(Qt::white));
}

TEST(SplashStatus, ErrorDialogNeverExceeds640OrSixtyPercentOfTheHeight)
{
    EXPECT_EQ(SplashStatus::errorDialogLimits({2000, 1000}), QSize(640, 600));
    EXPECT_EQ(SplashStatus::errorDialogLimits({500, 400}), QSize(450, 240));
}

TEST(SplashView, RetryButtonCallsTheRetryAction)
{
    int retries = 0;
    SplashView view({{QStringLiteral("one"), QStringLiteral("two")}, true, QStringLiteral(" "), [&] { ++retries; }},
                    englishTexts());
    view.resize(800, 600);
    auto* retry = view.findChild<QPushButton*>(QStringLiteral("retryButton"));
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(view.findChild<QPushButton*>(QStringLiteral("errorDetailsButton")), nullptr);
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_EQ(retries, 1);
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("splashTitle"))->text(), QStringLiteral("Initialization failed"));
}

TEST(SplashView, NewStateKeepsThePulseAndMissingImageLeavesAPlaceholder)
{
    SplashView view({{QStringLiteral("a")}, false, {}, {}}, englishTexts(), nullptr, QStringLiteral(":/missing.webp"));
    EXPECT_FALSE(view.hasImage());
    const double scale = view.pulseScale();
    EXPECT_GE(scale, 0.97);
    EXPECT_LE(scale, 1.03);
    view.setConfig({{QStringLiteral("a"), QStringLiteral("b")}, false, QStringLiteral("err"), {}});
    EXPECT_EQ(view.findChild<QPushButton*>(QStringLiteral("retryButton")), nullptr);
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("splashTitle"))->text(), QStringLiteral("Initializing"));
    view.resize(400, 300);
    QImage image(view.size(), QImage::Format_ARGB32);
    view.render(&image);  // draws the placeholder without failing
    SplashView withLogo({{}, false, {}, {}}, englishTexts());
    EXPECT_TRUE(withLogo.hasImage());
}

}  // namespace
}  // namespace veskar
