/*
 * Wraps a widget in a scaffold, pushes it onto the outermost navigator and hands its result to the
 * awaiting caller; close() finds the route from a widget inside the page and ends it with that
 * result.
 */
#include "widgets/SubPage.h"

#include "widgets/CommonScaffold.h"
#include "widgets/Navigator.h"
#include "widgets/Route.h"

#include <QPointer>

#include <memory>

namespace veskar {

CommonScaffold* SubPage::framed(QWidget* body, std::function<QString()> title, const QList<QWidget*>& actions,
    std::function<void()> onBack)
{
    // The back arrow closes the scaffold's own route, known only once the scaffold exists.
    auto self = std::make_shared<QPointer<CommonScaffold>>();
    // The callback holds a shared slot that is filled only after the scaffold is made. The guarded
    // pointer in it reads null once the scaffold is gone, and close() then does nothing.
    if (!onBack) {
        onBack = [self] {
            SubPage::close(*self);
        };
    }
    auto* scaffold = CommonScaffold::open(body, std::move(title), std::move(onBack));
    *self = scaffold;
    scaffold->setActions(actions);
    return scaffold;
}

Navigator* SubPage::navigatorAround(const QWidget* context)
{
    return context ? Navigator::rootOf(context) : nullptr;
}

QCoro::Task<std::optional<QVariant>> SubPage::push(QWidget* context, QWidget* page)
{
    Navigator* navigator = navigatorAround(context);
    if (!navigator) {
        delete page;
        co_return std::nullopt;
    }
    auto pushing = navigator->pushPage(page);
    co_return co_await std::move(pushing);
}

QCoro::Task<std::optional<QVariant>> SubPage::open(QWidget* context, QWidget* body, std::function<QString()> title,
    const QList<QWidget*>& actions)
{
    return push(context, framed(body, std::move(title), actions));
}

void SubPage::close(QWidget* widget, std::optional<QVariant> result)
{
    if (Route* route = widget ? Route::of(widget) : nullptr) {
        route->close(std::move(result));
    }
}

}  // namespace veskar
