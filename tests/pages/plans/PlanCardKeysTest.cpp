#include "PlansWorld.h"
#include "pages/plans/PlanCard.h"
#include "pages/plans/PlanListPage.h"
#include "widgets/FocusRing.h"
#include "widgets/RichTextView.h"
#include "widgets/TestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "support/QtWaits.h"

#include <gtest/gtest.h>

namespace veskar::plancardkeys {
namespace {

// The plan list by keyboard: Tab goes from one Buy button to the next, past the read-only
// descriptions, and the focused button shows a ring.
TEST(PlanCardKeys, TabGoesFromBuyToBuyAndTheFocusedOneShowsARing)
{
    PlansWorld world;
    for (const qint64 id : {1, 2}) {
        Plan p;
        p.id = id;
        p.name = QStringLiteral("Plan %1").arg(id);
        p.prices.monthPrice = 100;
        p.content = QStringLiteral("<p>Fast <a href=\"https://example.com\">lines</a></p>");
        world.plans.append(p);
    }
    PlanListPage page(world.context);
    page.resize(500, 900);
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    QTRY_VERIFY(page.findChild<PlanCard*>(QStringLiteral("planCard2")) != nullptr);
    auto* first = page.findChild<PlanCard*>(QStringLiteral("planCard1"));
    auto* second = page.findChild<PlanCard*>(QStringLiteral("planCard2"));
    auto* firstBuy = first->findChild<QPushButton*>(QStringLiteral("buyButton"));
    auto* secondBuy = second->findChild<QPushButton*>(QStringLiteral("buyButton"));
    ASSERT_NE(first->findChild<RichTextView*>(QStringLiteral("planHtml")), nullptr);

    firstBuy->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), firstBuy);
    firstBuy->grab();
    EXPECT_TRUE(FocusRing::shown(*firstBuy));
    QTest::keyClick(firstBuy, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), secondBuy);
    firstBuy->grab();
    EXPECT_FALSE(FocusRing::shown(*firstBuy));
}

}  // namespace
}  // namespace veskar::plancardkeys
