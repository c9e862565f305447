/*
 * Passes a controller's message boxes, toasts and pop-to-first requests on to the widget helpers.
 * The context is a weak pointer that showMessage and showNotifier check first, so a call after the
 * widget was destroyed gives no result and shows nothing.
 */
#include "widgets/NavigatorDialogs.h"

#include "widgets/BuildContextExtension.h"
#include "widgets/MessageDialog.h"
#include "widgets/NamedRoutes.h"
#include "widgets/Navigator.h"

namespace veskar {

QCoro::Task<std::optional<bool>> NavigatorDialogs::showMessage(QString title, QString message, bool cancelable,
    std::optional<QString> confirmText)
{
    if (!m_context) {
        co_return std::nullopt;
    }
    auto shown = MessageDialog::showMessage(*m_context, title, message, cancelable, confirmText);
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
    // Called even when the context is gone; popToFirst then gets a null navigator.
    NamedRoutes::popToFirst(m_context ? Navigator::rootOf(m_context) : nullptr);
}

}  // namespace veskar
