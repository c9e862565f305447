#include "pages/support/SupportFrame.h"

#include "widgets/CommonScaffold.h"
#include "widgets/Navigator.h"
#include "widgets/Route.h"
#include "widgets/ScreenServices.h"

#include <QPointer>

#include <memory>

namespace veskar {

CommonScaffold* SupportFrame::wrap(QWidget* body, std::function<QString()> title, const QList<QWidget*>& actions)
{
    // The back arrow closes the scaffold's own route, known only once the scaffold exists.
    auto self = std::make_shared<QPointer<CommonScaffold>>();
    auto* scaffold = CommonScaffold::open(body, std::move(title), [self] { SupportFrame::close(*self); });
    *self = scaffold;
    scaffold->setActions(actions);
    return scaffold;
}

QCoro::Task<std::optional<QVariant>> SupportFrame::push(QWidget* context, QWidget* page)
{
    Navigator* navigator = context ? Navigator::rootOf(context) : nullptr;
    if (!navigator) {
        delete page;
        co_return std::nullopt;
    }
    auto pushing = navigator->pushPage(page);
    co_return co_await std::move(pushing);
}

void SupportFrame::close(QWidget* widget, std::optional<QVariant> result)
{
    if (Route* route = widget ? Route::of(widget) : nullptr) {
        route->close(std::move(result));
    }
}

void SupportFrame::tell(ScreenServices& services, QWidget* context, const QString& text, bool error)
{
    Snackbar::Options options;
    options.text = text;
    options.error = error;
    services.showSnackbar(context, std::move(options));
}

QCoro::Task<SupportFrame::PanelAnswer> SupportFrame::answerOf(QCoro::Task<bool> request)
{
    QCoro::Task<bool> asked = std::move(request);
    PanelAnswer answer;
    try {
        answer.accepted = co_await std::move(asked);
    } catch (...) {
        answer.failure = std::current_exception();
    }
    co_return answer;
}

}  // namespace veskar
