/*
 * Keeps one signed-out page on view and swaps it when another screen is asked for. The factory
 * builds the page, the cross-fade host takes it and retires the previous one, and a message goes
 * to the services as a snackbar.
 */
#include "pages/auth/AuthShell.h"

#include "pages/auth/AuthContext.h"
#include "pages/auth/CrossFadeHost.h"
#include "pages/auth/LoginPage.h"
#include "pages/auth/RegisterPage.h"
#include "pages/auth/ResetPasswordPage.h"
#include "widgets/ScreenServices.h"

#include <QVBoxLayout>

namespace veskar {

AuthShell::AuthShell(PageFactory factory, QWidget* parent)
    : QWidget(parent), m_factory(std::move(factory)), m_host(new CrossFadeHost(300))
{
    setObjectName(QStringLiteral("authShell"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_host);
}

AuthShell::PageFactory AuthShell::pagesOf(const AuthContext& context)
{
    // The lambda keeps its own copy of the context, as it runs at each later screen change.
    const auto make = [context](AuthScreen screen) -> QWidget* {
        switch (screen) {
        case AuthScreen::registration:
            return new RegisterPage(context);
        case AuthScreen::resetPassword:
            return new ResetPasswordPage(context);
        case AuthScreen::login:
            // Sign-in leaves the switch for the return below, so every path yields a page.
            break;
        }
        return new LoginPage(context);
    };
    return PageFactory{make, &context.services};
}

void AuthShell::show(AuthScreen screen, const std::optional<QString>& message)
{
    // m_screen starts without a value, so the first call makes a page for any screen.
    if (m_screen != screen) {
        m_screen = screen;
        m_host->setCurrent(m_factory.make(screen));
    }
    // Outside the screen test, so a message also appears when the page stays as it is.
    if (message && !message->isEmpty() && m_factory.services) {
        Snackbar::Options bar;
        bar.text = *message;
        m_factory.services->showSnackbar(this, std::move(bar));
    }
}

QWidget* AuthShell::page() const
{
    return m_host->current();
}

}  // namespace veskar
