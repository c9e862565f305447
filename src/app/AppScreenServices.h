#pragma once

#include "widgets/ScreenServices.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace veskar {

class AppController;
class WebPictures;

/// The screens' services in a window: questions and messages open on the outermost navigator
/// around the screen that asks (the window's own when the screen is in none yet), toasts go to
/// the window's message stack, links to the system's opener, pictures through the application's
/// one picture source.
class AppScreenServices final : public ScreenServices {
public:
    /// What it works with; everything outlives it. The controller is looked up when a link is
    /// asked about, so the services may be made before it.
    struct Parts {
        QWidget* window;
        UrlLauncher& launcher;
        std::function<AppController&()> controller;
        const Clock& clock;
        /// The application's one picture source, made when first asked for.
        std::function<WebPictures&()> pictures;
    };

    explicit AppScreenServices(Parts parts);
    ~AppScreenServices() override;
    AppScreenServices(const AppScreenServices&) = delete;
    AppScreenServices& operator=(const AppScreenServices&) = delete;

    QCoro::Task<bool> confirm(QWidget* context, QString title, QString message, QString confirmText,
        ConfirmLook look) override;
    void showMessage(QWidget* context, const QString& title, const QString& text, MessageButtons buttons) override;
    void showNotifier(QWidget* context, const QString& text) override;
    void showSnackbar(QWidget* context, Snackbar::Options options) override;
    UrlLauncher& links() override { return m_launcher; }
    QCoro::Task<bool> openLinkAfterAsking(QString url) override;
    bool copyText(const QString& text) override;
    QCoro::Task<std::optional<QByteArray>> loadPicture(QUrl url, qint64 maxBytes) override;
    const Clock& clock() const override { return m_clock; }

private:
    class Navigator* navigatorFor(QWidget* context) const;

    QPointer<QWidget> m_window;
    UrlLauncher& m_launcher;
    std::function<AppController&()> m_controller;
    const Clock& m_clock;
    std::function<WebPictures&()> m_pictures;
};

}  // namespace veskar
