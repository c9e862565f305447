#pragma once

#include "widgets/Navigator.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <optional>
#include <type_traits>

class QWidget;

namespace veskar {

/// The application's table of named pages on one navigator: screens register the page of a
/// name once, and anyone opens it by name with an argument and awaits its result. Names
/// without a registered page open nothing.
class NamedRoutes {
public:
    /// Makes the page of a route from the route's argument (none when the argument is unfit).
    using Builder = std::function<QWidget*(const QVariant& argument)>;

    explicit NamedRoutes(Navigator* navigator);

    /// Registers the page of a name (replacing an earlier one).
    void add(const QString& name, Builder builder);
    bool has(const QString& name) const { return m_builders.count(name) > 0; }
    /// The names with a registered page, in the order of their texts.
    QStringList names() const;

    /// Opens the page of the name over the pages open now and completes with its result once
    /// it has closed; none at once when the name has no page or the argument gave none. Code
    /// that knows the route pushes it typed (`push` below); this is for a name known only when
    /// the program runs.
    QCoro::Task<std::optional<QVariant>> pushNamed(QString name, QVariant argument = {});
    /// The page of the name made for the argument without opening it, for a caller that shows
    /// it in a place of its own (a side sheet); none when the name has no page.
    QWidget* makeNamed(const QString& name, const QVariant& argument = {}) const;
    /// Closes every page and modal route above the first screen, the topmost first.
    void popToFirst() { popToFirst(m_navigator); }
    static void popToFirst(Navigator* navigator);

private:
    QPointer<Navigator> m_navigator;
    std::map<QString, Builder> m_builders;
};

/// A route's name with the type of its argument and of its result (`void`: none), so that a
/// registration and a push that disagree on either do not compile.
template<typename Arg = void, typename Result = void> struct RouteName {
    using Argument = Arg;
    using Value = Result;
    QString name;
};

/// The argument a push carried, when it is of the route's type. Whole numbers are taken from
/// either width, as a literal gives one and a panel id the other.
template<typename Arg> std::optional<Arg> routeArgument(const QVariant& argument)
{
    if (argument.metaType() == QMetaType::fromType<Arg>()) {
        return argument.value<Arg>();
    }
    if constexpr (std::is_integral_v<Arg> && !std::is_same_v<Arg, bool>) {
        const int type = argument.typeId();
        if (type == QMetaType::Int || type == QMetaType::LongLong) {
            return static_cast<Arg>(argument.toLongLong());
        }
    }
    return std::nullopt;
}

/// Registers the page of a route that takes an argument; a push with an argument of another
/// type opens nothing.
template<typename Arg, typename Result>
void add(NamedRoutes& routes, const RouteName<Arg, Result>& route,
    std::type_identity_t<std::function<QWidget*(const Arg&)>> builder)
{
    routes.add(route.name, [builder = std::move(builder)](const QVariant& argument) -> QWidget* {
        const std::optional<Arg> value = routeArgument<Arg>(argument);
        return value ? builder(*value) : nullptr;
    });
}

/// Registers the page of a route without an argument.
template<typename Result>
void add(NamedRoutes& routes, const RouteName<void, Result>& route, std::function<QWidget*()> builder)
{
    routes.add(route.name, [builder = std::move(builder)](const QVariant&) -> QWidget* { return builder(); });
}

/// The page of a route without an argument, made for a caller that shows it itself.
template<typename Result> QWidget* makePage(const NamedRoutes& routes, const RouteName<void, Result>& route)
{
    return routes.makeNamed(route.name);
}

/// Opens a route that takes an argument and gives no result; completes once its page has
/// closed (at once when the route shows its screen its own way).
template<typename Arg>
QCoro::Task<void> push(NamedRoutes& routes, const RouteName<Arg, void>& route, std::type_identity_t<Arg> argument)
{
    auto pushing = routes.pushNamed(route.name, QVariant::fromValue(std::move(argument)));
    co_await std::move(pushing);
}

/// Opens a route without an argument or result.
inline QCoro::Task<void> push(NamedRoutes& routes, const RouteName<void, void>& route)
{
    auto pushing = routes.pushNamed(route.name);
    co_await std::move(pushing);
}

/// Opens a route that takes an argument and gives a result: none when its page closed without
/// one, or with one of another type.
template<typename Arg, typename Result>
requires(!std::is_void_v<Result>) QCoro::Task<std::optional<Result>> push(NamedRoutes& routes,
    const RouteName<Arg, Result>& route, std::type_identity_t<Arg> argument)
{
    auto pushing = routes.pushNamed(route.name, QVariant::fromValue(std::move(argument)));
    const std::optional<QVariant> result = co_await std::move(pushing);
    if (!result || result->metaType() != QMetaType::fromType<Result>()) {
        co_return std::nullopt;
    }
    co_return result->template value<Result>();
}

}  // namespace veskar
