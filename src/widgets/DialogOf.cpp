/*
 * Puts a dialog on a route of the outermost navigator and lets a coroutine wait until that route
 * has closed. The openDialog and showDialog templates rest on these functions, and a null route
 * stands for "could not open" throughout.
 */
#include "widgets/DialogOf.h"

#include "widgets/Navigator.h"
#include "widgets/Route.h"

namespace veskar::dialogs_detail {

Route* open(QWidget* context, QWidget* dialog, const DialogOptions& options)
{
    // Dialogs lie over the whole window: the outermost navigator, not one inside a page.
    Navigator* navigator = context ? Navigator::rootOf(context) : nullptr;
    if (!navigator) {
        // The dialog is taken over even on failure, so callers must not use or delete it after a
        // null result.
        delete dialog;
        return nullptr;
    }
    auto* route = new Route(RouteKind::dialog, dialog);
    route->setBarrierDismissible(options.dismissible());
    if (options.blurred()) {
        route->setBlurBehind(true);
        route->setBarrierLabel(options.barrierLabel(), {});
    }
    if (options.backAction()) {
        route->setBackAction(options.backAction());
    }
    return navigator->open(route);
}

std::optional<QSize> windowSize(QWidget* context)
{
    const Navigator* navigator = context ? Navigator::rootOf(context) : nullptr;
    if (!navigator) {
        return std::nullopt;
    }
    return navigator->size();
}

QCoro::Task<> closed(Route* route)
{
    // Nothing opened, so the waiting caller goes on at once instead of hanging.
    if (!route) {
        co_return;
    }
    RouteOutcome::Awaiter done = route->closed();
    co_await done;
}

}  // namespace veskar::dialogs_detail
