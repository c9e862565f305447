/*
 * Shows plan cards in real windows and drives them by keyboard focus, checking where Tab lands,
 * what the accessibility interface says of the focused button and how the focus ring is painted.
 * PlansWorld holds the plans, so they are put in it before the PlanListPage made from its context
 * is shown; the colour test builds bare PlanCards instead. The steps keep one order: the window
 * has to be active before focus is given, and pictures are taken after the focus has moved. The
 * language is state shared by the whole process, so the test that changes it loads English again
 * at its end.
 */
#include "PlansWorld.h"
#include "l10n/AppLocalizations.h"
#include "pages/plans/PlanCard.h"
#include "pages/plans/PlanListPage.h"
#include "support/FocusIndicator.h"
#include "widgets/FocusRing.h"
#include "widgets/RichTextView.h"
#include "widgets/TestSupport.h"

#include <QAccessible>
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
    // The ids come back in the object names: plan 1 is looked up as planCard1 and plan 2 as
    // planCard2.
    for (const qint64 id : {1, 2}) {
        Plan p;
        p.id = id;
        p.name = QStringLiteral("Plan %1").arg(id);
        p.prices.monthPrice = 100;
        // A link is what could make a description a Tab stop between the two buttons, so both
        // plans carry one.
        p.content = QStringLiteral("<p>Fast <a href=\"https://example.com\">lines</a></p>");
        world.plans.append(p);
    }
    PlanListPage page(world.context);
    page.resize(500, 900);
    page.show();
    page.activateWindow();
    // QApplication::focusWidget() names a widget of the active window only, so the focus checks
    // below mean nothing before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    // The cards are built from the fetched plans. Waiting for the last one lets the lookups below
    // find both.
    QTRY_VERIFY(page.findChild<PlanCard*>(QStringLiteral("planCard2")) != nullptr);
    auto* first = page.findChild<PlanCard*>(QStringLiteral("planCard1"));
    auto* second = page.findChild<PlanCard*>(QStringLiteral("planCard2"));
    auto* firstBuy = first->findChild<QPushButton*>(QStringLiteral("buyButton"));
    auto* secondBuy = second->findChild<QPushButton*>(QStringLiteral("buyButton"));
    // Without a description view on the card, Tab would have nothing to pass over and the test
    // would prove nothing.
    ASSERT_NE(first->findChild<RichTextView*>(QStringLiteral("planHtml")), nullptr);

    firstBuy->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), firstBuy);
    // Grabbing makes the button paint now, with its present focus, instead of at some later turn
    // of the event loop.
    firstBuy->grab();
    EXPECT_TRUE(FocusRing::shown(*firstBuy));
    QTest::keyClick(firstBuy, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), secondBuy);
    firstBuy->grab();
    EXPECT_FALSE(FocusRing::shown(*firstBuy));
}

// Every card's button says "Buy": walked with Tab, a screen reader hears after it which plan each
// one buys, with its price, in the chosen language.
TEST(PlanCardKeys, EachBuyButtonIsNamedByItsPlanForScreenReaders)
{
    for (const char* locale : {"en", "fa"}) {
        // The language is loaded before the page is built, so the page's texts are made in it from
        // the start.
        AppLocalizations::load(LocaleRecord{QString::fromLatin1(locale), std::nullopt, std::nullopt});
        PlansWorld world;
        for (const auto& [id, name] : {std::pair{1, "Starter"}, std::pair{2, "Standard"}}) {
            Plan p;
            p.id = id;
            p.name = QString::fromLatin1(name);
            p.prices.monthPrice = 1000 * id;
            world.plans.append(p);
        }
        PlanListPage page(world.context);
        page.resize(500, 900);
        page.show();
        page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        QTRY_VERIFY(page.findChild<PlanCard*>(QStringLiteral("planCard2")) != nullptr);
        auto* firstBuy = page.findChild<PlanCard*>(QStringLiteral("planCard1"))
                             ->findChild<QPushButton*>(QStringLiteral("buyButton"));
        firstBuy->setFocus(Qt::TabFocusReason);
        QStringList heard;
        // The names stand in Tab order. Each turn reads the focused button and then presses Tab,
        // so the second turn relies on the first one's key having reached the other Buy button.
        for (const QString& plan : {QStringLiteral("Starter"), QStringLiteral("Standard")}) {
            QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
            ASSERT_NE(focused, nullptr) << locale;
            const QString name = focused->text(QAccessible::Name);
            const QString description = focused->text(QAccessible::Description);
            EXPECT_EQ(name, appLocalizations().buy()) << locale;
            EXPECT_TRUE(description.startsWith(plan)) << locale << ": " << description.toStdString();
            EXPECT_TRUE(description.contains(QStringLiteral("¥"))) << locale << ": " << description.toStdString();
            heard << name + QStringLiteral(", ") + description;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // Both names are the same word, so a difference can come only from the descriptions.
        EXPECT_NE(heard.first(), heard.last()) << locale;
    }
    AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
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
            // The layout makes the field and the card children of the window, which deletes them
            // at the end of each turn.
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
            // Focus rests on the field while the first picture is taken. The window stays active
            // for both pictures, so what differs between them is the button's focus and not the
            // window's state.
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
