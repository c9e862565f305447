#include "widgets/NavigatorDialogs.h"

#include "widgets/BuildContextExtension.h"
#include "widgets/MessageDialog.h"
#include "widgets/Navigator.h"
#include "widgets/Route.h"

namespace veskar {

QCoro::Task<std::optional<bool>> NavigatorDialogs::showMessage(QString title, QString message, bool cancelable,
    std::optional<QString> confirmText)
{
    Navigator* navigator = m_context ? Navigator::rootOf(m_context) : nullptr;
    if (!navigator) {
        co_return std::nullopt;
    }
    auto shown = MessageDialog::showMessage(*navigator, title, message, cancelable, confirmText);
    co_return co_await std::move(shown);
}

void NavigatorDialogs::showNotifier(const QString& text)
{
    if (text.isEmpty() || !m_context) {
        return;
    }
    Navigator* navigator = Navigator::rootOf(m_context);
    if (!navigator) {
        return;
    }
    BuildContextExtension::showNotifier(navigator, text);
}

void NavigatorDialogs::popToFirstRoute()
{
    Navigator* navigator = m_context ? Navigator::rootOf(m_context) : nullptr;
    if (!navigator) {
        return;
    }
    // The topmost first, so each route closes over what it was opened on. A closing route's
    // waiter may run at once and close others itself.
    QList<QPointer<Route>> routes;
    for (Route* route : navigator->routes()) {
        routes.append(route);
    }
    for (qsizetype i = routes.size() - 1; i > 0; --i) {
        if (routes[i]) {
            routes[i]->close();
        }
    }
}

}  // namespace veskar
