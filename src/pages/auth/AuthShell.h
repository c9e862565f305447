#pragma once

#include "pages/auth/AuthContext.h"
#include "pages/auth/AuthScreen.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace veskar {

class ScreenServices;
class CrossFadeHost;

/// Switches between the sign-in, registration and password-reset pages (a fresh page each
/// time the screen changes, cross-fading), and shows the flow's message as a snackbar.
class AuthShell : public QWidget {
    Q_OBJECT
public:
    /// Makes the page of a screen; the services show the flow's messages.
    struct PageFactory {
        std::function<QWidget*(AuthScreen)> make;
        ScreenServices* services = nullptr;
    };

    explicit AuthShell(PageFactory factory, QWidget* parent = nullptr);
    /// The three pages over the context, which outlives the shell.
    static PageFactory pagesOf(const AuthContext& context);

    /// Shows the screen's page (the one shown stays when it is already that screen) and the
    /// message, when there is one, as a snackbar.
    void show(AuthScreen screen, const std::optional<QString>& message);
    std::optional<AuthScreen> screen() const { return m_screen; }
    QWidget* page() const;
    CrossFadeHost* host() const { return m_host; }

private:
    PageFactory m_factory;
    CrossFadeHost* m_host;
    std::optional<AuthScreen> m_screen;
};

}  // namespace veskar
