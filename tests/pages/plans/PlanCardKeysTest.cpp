#include "PlansWorld.h"
#include "pages/plans/PlanCard.h"
#include "pages/plans/PlanListPage.h"
#include "support/FocusIndicator.h"
#include "widgets/FocusRing.h"
#include "widgets/RichTextView.h"
#include "widgets/TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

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

// Each card's Buy button is filled with the card's own colour: its focus ring stands 3:1 from
// that colour, 2 px thick, on every colour a card takes, light and dark.
TEST(PlanCardKeys, TheBuyButtonsRingStandsOutOnEveryCardColour)
{
    for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
        ScopedTheme scoped(Theme::make(kPurpleSeed, brightness));
        Plan plan;
        plan.id = 1;
        plan.name = QStringLiteral("Plan");
        plan.prices.monthPrice = 100;
        for (int index = 0; index < 30; ++index) {
            QWidget window;
            auto* column = new QVBoxLayout(&window);
            auto* elsewhere = new QLineEdit;
            column->addWidget(elsewhere);
            auto* card = new PlanCard(plan, index, 1, std::nullopt, nullptr);
            column->addWidget(card);
            window.resize(360, 520);
            window.show();
            QApplication::setActiveWindow(&window);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            auto* buy = card->findChild<QPushButton*>(QStringLiteral("buyButton"));
            ASSERT_NE(buy, nullptr);
            elsewhere->setFocus();
            const QImage without = test::shownPicture(buy);
            buy->setFocus(Qt::TabFocusReason);
            const QImage with = test::shownPicture(buy);
            EXPECT_GE(test::focusIndicatorWidth(with, without), 2)
                << "card colour " << index << (brightness == Brightness::dark ? " dark" : " light");
        }
    }
}

}  // namespace
}  // namespace veskar::plancardkeys
