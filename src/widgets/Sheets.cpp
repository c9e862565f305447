#include "widgets/Sheets.h"

#include "widgets/CommonScaffold.h"
#include "widgets/IconButton.h"
#include "widgets/Navigator.h"
#include "widgets/SheetFrame.h"

namespace veskar {

QCoro::Task<std::optional<QVariant>> Sheets::showSheet(QWidget* context, QWidget* body, const QString& title,
    SheetOptions options)
{
    Navigator* navigator = Navigator::of(context);
    if (!navigator) {
        delete body;
        co_return std::nullopt;
    }
    if (navigator->viewMode() != ViewMode::mobile)
        co_return co_await showModalSideSheet(context, body, title, options.width, options.isScrollControlled);
    auto* route = new Route(RouteKind::bottomSheet, new SheetFrame(SheetFrame::Form::bottom, body));
    route->setScrollControlled(options.isScrollControlled);
    co_return co_await navigator->push(route);
}

QCoro::Task<std::optional<QVariant>> Sheets::showModalSideSheet(QWidget* context, QWidget* body, const QString& title,
    int maxWidth, bool isScrollControlled)
{
    Navigator* navigator = Navigator::of(context);
    if (!navigator) {
        delete body;
        co_return std::nullopt;
    }
    auto* route = new Route(RouteKind::sideSheet, new SheetFrame(SheetFrame::Form::side, body, title));
    route->setBarrierLabel(QObject::tr("Scrim"), QObject::tr("Close Bottom Sheet"));
    route->setMaxWidth(maxWidth);
    route->setScrollControlled(isScrollControlled);
    co_return co_await navigator->push(route);
}

Route* Sheets::showExtendPage(QWidget* context, QWidget* body, const QString& title, ExtendPageOptions options)
{
    Navigator* navigator = Navigator::of(context);
    if (!navigator) {
        delete body;
        return nullptr;
    }
    auto* scaffold = new CommonScaffold(body, title);
    if (navigator->viewMode() == ViewMode::mobile) {
        scaffold->setImplyLeading(true);
        navigator->pushPage(scaffold);
        return Route::of(scaffold);
    }
    scaffold->setImplyLeading(options.isScaffold);
    if (!options.isScaffold) {
        auto* close = new IconButton(QStringLiteral("close"));
        close->setObjectName(QStringLiteral("sheetCloseButton"));
        close->setBoxSize(scaffold->theme().tokens().sizes.titleBar);
        QObject::connect(close, &IconButton::clicked, scaffold, [scaffold] {
            if (Route* route = Route::of(scaffold))
                route->close();
        });
        scaffold->setActions({close});
    }
    auto* route = new Route(RouteKind::sideSheet, scaffold);
    route->setFixedWidth(options.width.value_or(300));
    route->setBarrierColor(QColor(0, 0, 0, qRound(0.38 * 255)));
    route->setBlurBehind(options.isBlur);
    navigator->open(route);
    return route;
}

}  // namespace veskar
