/*
 * Checks the rules behind the scan and editor pages as plain function calls, with no page, camera
 * or window built. The larger tests walk a table of cases and print the case's name or width when
 * one fails, so a new case is one more row.
 */
#include "pages/editor/EditorRules.h"
#include "pages/scan/ScanRules.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(ScanRulesTest, TheScanWindowIsACentredSquareOfAtMost400)
{
    struct Case {
        QSizeF window;
        QRectF scan;
    };
    // The side is 0.67 of the window's shorter side, capped at 400, and the square is centred. For
    // 900 by 600 the share is 402, so 400 is used, at (900 - 400) / 2 = 250 and (600 - 400) / 2 =
    // 100. For 450 by 800 it is 301.5, at 74.25 and 249.25.
    const Case cases[] = {
        {{900, 600}, {250, 100, 400, 400}}, {{450, 800}, {74.25, 249.25, 301.5, 301.5}},
        {{597, 597}, {98.5, 98.5, 399.99, 399.99}},  // 0.67 * 597 = 399.99: still the share
    };
    for (const Case& c : cases) {
        const QRectF scan = ScanRules::scanWindow(c.window);
        EXPECT_NEAR(scan.x(), c.scan.x(), 0.5) << c.window.width();
        EXPECT_NEAR(scan.y(), c.scan.y(), 0.5) << c.window.width();
        EXPECT_NEAR(scan.width(), c.scan.width(), 0.01) << c.window.width();
        EXPECT_DOUBLE_EQ(scan.width(), scan.height());
    }
    EXPECT_DOUBLE_EQ(ScanRules::scanWindow({900, 600}).width(), 400);
    EXPECT_DOUBLE_EQ(ScanRules::scanWindow({450, 600}).width(), 301.5);
}

TEST(ScanRulesTest, OnlyTheFirstCodeCountsAndOnlyAWebLinkIsAResult)
{
    using C = ScanRules::Code;
    using O = ScanRules::Outcome;
    struct Case {
        const char* name;
        QList<C> codes;
        O outcome;
    };
    const QString link = QStringLiteral("https://sub.example/a");
    // The outcome's first member is true as soon as there was a code, even one that gives no link;
    // only the empty list gives false.
    const Case cases[] = {
        {"a link", {C{link, true}}, O{true, link}},
        {"the first of two", {C{link, true}, C{QStringLiteral("https://other"), true}}, O{true, link}},
        {"a text before a link", {C{QStringLiteral("hello"), false}, C{link, true}}, O{true, std::nullopt}},
        {"a non-web link", {C{QStringLiteral("ftp://a"), true}}, O{true, std::nullopt}},
        {"wi-fi", {C{QStringLiteral("WIFI:S:x;;"), false}}, O{true, std::nullopt}},
        {"no codes", {}, O{false, std::nullopt}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScanRules::handleCapture(c.codes), c.outcome) << c.name;
    }
}

TEST(ScanRulesTest, AnUnavailableTorchTakesNoPresses)
{
    using T = ScanRules::Torch;
    EXPECT_FALSE(ScanRules::torchEnabled(T::unavailable));
    for (T t : {T::automatic, T::off, T::on}) {
        EXPECT_TRUE(ScanRules::torchEnabled(t));
    }
}

TEST(EditorRulesTest, TheTextsAreComparedOnlyWhenEditedToTheSameSize)
{
    struct Case {
        const char* name;
        bool modified;
        qint64 size;
        bool same;
        bool differs;
        bool compared;
    };
    const Case cases[] = {
        {"unmodified: the opening text, uncompared", false, 5, true, false, false},
        {"modified, another size: differs uncompared", true, 6, false, true, false},
        {"modified, same size, same text", true, 5, true, false, true},
        {"modified, same size, another text", true, 5, false, true, true},
    };
    for (const Case& c : cases) {
        bool compared = false;
        // Records that it was called, since the returned answer alone would not show whether the
        // texts were compared.
        const auto sameAsContent = [&] {
            compared = true;
            return c.same;
        };
        // The opening size is 5, so only the modified rows of size 5 may reach the callback.
        EXPECT_EQ(EditorRules::differs(c.modified, c.size, 5, sameAsContent), c.differs) << c.name;
        EXPECT_EQ(compared, c.compared) << c.name;
    }
    EXPECT_EQ(EditorRules::actions(true, false, true), (EditorRules::Actions{true, false, true}));
}

}  // namespace
}  // namespace veskar
