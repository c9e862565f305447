#include "widgets/NamedRoutes.h"
#include "TestSupport.h"
#include "support/AwaitTask.h"
#include "widgets/Navigator.h"
#include "widgets/Route.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace veskar {
namespace {

class NamedRoutesTest : public testing::Test {
protected:
    NamedRoutesTest() : m_theme(instantRoutes())
    {
        navigator.resize(800, 600);
        navigator.setRootPage(new QLabel(QStringLiteral("root")));
        navigator.show();
        routes.add(QStringLiteral("/ticket_detail"), [](const QVariant& argument) -> QWidget* {
            if (!argument.canConvert<int>())
                return nullptr;
            return new QLabel(QStringLiteral("ticket %1").arg(argument.toInt()));
        });
    }

    QString topText() const
    {
        auto* label = qobject_cast<QLabel*>(navigator.topPage()->content());
        return label ? label->text() : QString();
    }

    ScopedTheme m_theme;
    Navigator navigator;
    NamedRoutes routes{&navigator};
};

TEST_F(NamedRoutesTest, APushByNameOpensThePageOfItsArgumentAndGivesItsResult)
{
    auto push = routes.pushNamed(QStringLiteral("/ticket_detail"), 42);
    EXPECT_EQ(topText(), QStringLiteral("ticket 42"));
    navigator.topPage()->close(QStringLiteral("replied"));
    const std::optional<QVariant> result = awaitTask(std::move(push));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->toString(), QStringLiteral("replied"));
}

TEST_F(NamedRoutesTest, ANameWithoutAPageOpensNothing)
{
    EXPECT_FALSE(routes.has(QStringLiteral("/tickets")));
    EXPECT_FALSE(awaitTask(routes.pushNamed(QStringLiteral("/tickets"))).has_value());
    EXPECT_EQ(navigator.routes().size(), 1);
}

TEST_F(NamedRoutesTest, BackToTheFirstRouteClosesEverythingAbove)
{
    auto first = routes.pushNamed(QStringLiteral("/ticket_detail"), 1);
    auto second = routes.pushNamed(QStringLiteral("/ticket_detail"), 2);
    auto dialog = navigator.push(new Route(RouteKind::dialog, new QLabel(QStringLiteral("dialog"))));
    EXPECT_EQ(navigator.routes().size(), 4);
    routes.popToFirst();
    EXPECT_FALSE(awaitTask(std::move(dialog)).has_value());
    EXPECT_FALSE(awaitTask(std::move(second)).has_value());
    EXPECT_FALSE(awaitTask(std::move(first)).has_value());
    navigator.finishTransitions();
    EXPECT_EQ(navigator.routes().size(), 1);
}

}  // namespace
}  // namespace veskar
