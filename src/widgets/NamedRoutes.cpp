/*
 * Looks up a page builder by name and runs it with the caller's argument; pushNamed then awaits
 * the navigator's result for that page, while makeNamed hands the page back unopened.
 */
#include "widgets/NamedRoutes.h"

#include "widgets/Navigator.h"
#include "widgets/Route.h"

#include <QList>

namespace veskar {

NamedRoutes::NamedRoutes(Navigator* navigator) : m_navigator(navigator)
{ }

void NamedRoutes::add(const QString& name, Builder builder)
{
    m_builders[name] = std::move(builder);
}

QCoro::Task<std::optional<QVariant>> NamedRoutes::pushNamed(QString name, QVariant argument)
{
    const auto it = m_builders.find(name);
    // Tested before the builder runs, so no page is made without a navigator to take it.
    if (it == m_builders.end() || !m_navigator)
        co_return std::nullopt;
    QWidget* page = it->second(argument);
    if (!page)
        co_return std::nullopt;
    QPointer<Navigator> navigator = m_navigator;
    co_return co_await navigator->pushPage(page);
}

QStringList NamedRoutes::names() const
{
    QStringList out;
    for (const auto& [name, builder] : m_builders) {
        out.append(name);
    }
    return out;
}

QWidget* NamedRoutes::makeNamed(const QString& name, const QVariant& argument) const
{
    const auto it = m_builders.find(name);
    if (it == m_builders.end()) {
        return nullptr;
    }
    // Null too when the builder turns the argument down, as the typed add does for a wrong type.
    return it->second(argument);
}

void NamedRoutes::popToFirst(Navigator* navigator)
{
    if (!navigator)
        return;
    // The topmost first, so each route closes over what it was opened on; a closing route's
    // waiter may close others itself.
    QList<QPointer<Route>> routes;
    for (Route* route : navigator->routes())
        routes.append(route);
    // Index 0 stays open: of routes 0, 1, 2 it closes 2, then 1. The signed index starts at -1 for
    // an empty list, which ends the loop at once.
    for (qsizetype i = routes.size() - 1; i > 0; --i) {
        if (routes[i])
            routes[i]->close();
    }
}

}  // namespace veskar
