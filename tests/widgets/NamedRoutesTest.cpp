/*
 * Checks that NamedRoutes opens pages by name on a Navigator and hands back what they close with.
 * Pages are registered either under a plain string with a QVariant argument or through a RouteName
 * that fixes the argument and result types. For the typed form, misuse in code is checked at
 * compile time by the static_asserts, and values that arrive as a QVariant are checked at run
 * time. A refused push completes with no value and leaves the navigator as it was.
 */
#include "widgets/NamedRoutes.h"
#include "TestSupport.h"
#include "support/AwaitTask.h"
#include "widgets/Navigator.h"
#include "widgets/Route.h"

#include <QLabel>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Offers a shown navigator with a root page and one untyped route, whose label repeats its
// argument so that a test can see which page was opened.
class NamedRoutesTest : public testing::Test {
protected:
    NamedRoutesTest() : m_theme(instantRoutes())
    {
        navigator.resize(800, 600);
        navigator.setRootPage(new QLabel(QStringLiteral("root")));
        navigator.show();
        routes.add(QStringLiteral("/ticket_detail"), [](const QVariant& argument) -> QWidget* {
            // Returning null means that there is no page for this argument. canConvert judges the
            // type and not the content, so a text passes here, unlike in the typed route further
            // down.
            if (!argument.canConvert<int>())
                return nullptr;
            return new QLabel(QStringLiteral("ticket %1").arg(argument.toInt()));
        });
    }

    // Gives an empty string when the page on top is not a label, so a wrong page shows up as a
    // failed comparison.
    QString topText() const
    {
        auto* label = qobject_cast<QLabel*>(navigator.topPage()->content());
        return label ? label->text() : QString();
    }

    // The routes keep working on the address of the navigator, so the navigator is declared first
    // and destroyed after them.
    ScopedTheme m_theme;
    Navigator navigator;
    NamedRoutes routes{&navigator};
};

TEST_F(NamedRoutesTest, APushByNameOpensThePageOfItsArgumentAndGivesItsResult)
{
    // The page is open as soon as pushNamed returns, before the task is awaited. The task
    // completes later, with the value passed to close.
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
    // The dialog is pushed on the navigator directly, without a name. It makes the fourth route
    // after the root and two pages, and popToFirst has to close it like the named ones.
    auto dialog = navigator.push(new Route(RouteKind::dialog, new QLabel(QStringLiteral("dialog"))));
    EXPECT_EQ(navigator.routes().size(), 4);
    routes.popToFirst();
    EXPECT_FALSE(awaitTask(std::move(dialog)).has_value());
    EXPECT_FALSE(awaitTask(std::move(second)).has_value());
    EXPECT_FALSE(awaitTask(std::move(first)).has_value());
    navigator.finishTransitions();
    EXPECT_EQ(navigator.routes().size(), 1);
}

// A push or a registration that disagrees with the route's types does not compile.
const RouteName<qint64, QString> kReply{QStringLiteral("/reply")};
const RouteName<> kPlain{QStringLiteral("/plain")};
// The call stands in a concept because a call that does not fit then gives false, which
// static_assert can test. Written out directly it would stop the build.
template<typename Route, typename... Args>
concept Pushable = requires(NamedRoutes& routes, const Route& route, Args... args)
{
    push(routes, route, args...);
};
template<typename Route, typename Builder>
concept Registrable = requires(NamedRoutes& routes, const Route& route, Builder builder)
{
    add(routes, route, builder);
};
static_assert(Pushable<RouteName<qint64, QString>, qint64>);
// An int is accepted because it converts to qint64. A QString does not, and a missing or surplus
// argument matches no overload.
static_assert(Pushable<RouteName<qint64, QString>, int>);
static_assert(!Pushable<RouteName<qint64, QString>, QString>);
static_assert(!Pushable<RouteName<qint64, QString>>);
static_assert(Pushable<RouteName<>>);
static_assert(!Pushable<RouteName<>, qint64>);
static_assert(Registrable<RouteName<qint64, QString>, std::function<QWidget*(const qint64&)>>);
// The builder must accept the argument type of the route. One that expects a text for a numeric
// route is refused, as is one with a parameter for a route without any.
static_assert(!Registrable<RouteName<qint64, QString>, std::function<QWidget*(const QString&)>>);
static_assert(Registrable<RouteName<>, std::function<QWidget*()>>);
static_assert(!Registrable<RouteName<>, std::function<QWidget*(const qint64&)>>);

TEST_F(NamedRoutesTest, ATypedRouteOpensOnlyForAnArgumentOfItsType)
{
    add(routes, kReply, [](const qint64& id) -> QWidget* { return new QLabel(QStringLiteral("reply %1").arg(id)); });
    struct Case {
        const char* name;
        QVariant argument;
        QString opened;
    };
    // An empty opened text marks an argument that must be refused. A plain int is widened to
    // qint64, but neither the text "9" nor the fraction 9.5 is converted, although QVariant could
    // do both.
    const Case cases[] = {
        {"its own type", QVariant(qint64(7)), QStringLiteral("reply 7")},
        {"the narrower whole number", QVariant(8), QStringLiteral("reply 8")},
        {"a text of digits", QVariant(QStringLiteral("9")), QString()},
        {"a fraction", QVariant(9.5), QString()},
        {"nothing", QVariant(), QString()},
    };
    for (const Case& c : cases) {
        // Pushes by the bare name with a QVariant, which avoids the typed push and its check by
        // the compiler. The check at run time is what decides here.
        auto pushing = routes.pushNamed(kReply.name, c.argument);
        if (c.opened.isEmpty()) {
            EXPECT_FALSE(awaitTask(std::move(pushing)).has_value()) << c.name;
            EXPECT_EQ(navigator.routes().size(), 1) << c.name;
            continue;
        }
        EXPECT_EQ(topText(), c.opened) << c.name;
        navigator.topPage()->close();
        EXPECT_FALSE(awaitTask(std::move(pushing)).has_value()) << c.name;
        // The refused cases expect a single route, so each opened page must be completely gone
        // before the next case starts.
        navigator.finishTransitions();
    }
}

TEST_F(NamedRoutesTest, ATypedPushGivesTheResultOnlyWhenItIsOfTheRoutesType)
{
    add(routes, kReply, [](const qint64& id) -> QWidget* { return new QLabel(QStringLiteral("reply %1").arg(id)); });
    struct Case {
        const char* name;
        std::optional<QVariant> closedWith;
        std::optional<QString> result;
    };
    // A result of another type is dropped and not converted: closing with the number 3 gives no
    // value, just as closing with nothing does.
    const Case cases[] = {
        {"a text", QVariant(QStringLiteral("sent")), QStringLiteral("sent")},
        {"a number", QVariant(3), std::nullopt},
        {"nothing", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        auto pushing = push(routes, kReply, 5);
        EXPECT_EQ(topText(), QStringLiteral("reply 5")) << c.name;
        navigator.topPage()->close(c.closedWith);
        EXPECT_EQ(awaitTask(std::move(pushing)), c.result) << c.name;
        navigator.finishTransitions();
    }
}

TEST_F(NamedRoutesTest, ARoutesPageIsMadeByNameWithoutOpening)
{
    add(routes, kPlain, []() -> QWidget* { return new QLabel(QStringLiteral("plain")); });
    // The page was made but not handed to the navigator, so the caller owns it; the unique_ptr
    // deletes it at the end of the test.
    std::unique_ptr<QWidget> page(makePage(routes, kPlain));
    auto* label = qobject_cast<QLabel*>(page.get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("plain"));
    EXPECT_EQ(navigator.routes().size(), 1);
    EXPECT_EQ(routes.makeNamed(QStringLiteral("/missing")), nullptr);
}

}  // namespace
}  // namespace veskar
