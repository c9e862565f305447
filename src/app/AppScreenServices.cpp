/*
 * Gives the screens their dialogs, toasts, links, clipboard and pictures. Questions, messages and
 * notifiers first go through navigatorFor() to find where to open, and without a navigator they
 * end quietly, a question then counting as refused. The controller and the picture source are
 * reached through functions called at each use, so neither has to exist when this object is made.
 */
#include "app/AppScreenServices.h"

#include "control/AppController.h"
#include "control/WebPictures.h"
#include "widgets/BuildContextExtension.h"
#include "widgets/MessageDialog.h"
#include "widgets/Navigator.h"

#include <QClipboard>
#include <QGuiApplication>

namespace veskar {

AppScreenServices::AppScreenServices(Parts parts)
    : m_window(parts.window), m_launcher(parts.launcher), m_controller(std::move(parts.controller)),
      m_clock(parts.clock), m_pictures(std::move(parts.pictures))
{ }

AppScreenServices::~AppScreenServices() = default;

Navigator* AppScreenServices::navigatorFor(QWidget* context) const
{
    // A null context, or one that is in no navigator yet, falls through to the window.
    if (Navigator* around = context ? Navigator::rootOf(context) : nullptr) {
        return around;
    }
    // The window is held by a guarded pointer that turns null when the widget is destroyed, so
    // late calls get null here and callers have to check.
    return m_window ? Navigator::rootOf(m_window) : nullptr;
}

QCoro::Task<bool> AppScreenServices::confirm(QWidget* context, QString title, QString message, QString confirmText,
    ConfirmLook look)
{
    Navigator* navigator = navigatorFor(context);
    if (!navigator) {
        co_return false;
    }
    std::optional<QString> button;
    // An empty text leaves the label unset instead of passing an empty one to the dialog.
    if (!confirmText.isEmpty()) {
        button = confirmText;
    }
    auto asking = MessageDialog::showMessage(*navigator, title, message, true, button, look == ConfirmLook::warning);
    const std::optional<bool> answer = co_await std::move(asking);
    // A dialog that ends without an answer counts as a refusal, just like false.
    co_return answer.value_or(false);
}

void AppScreenServices::showMessage(QWidget* context, const QString& title, const QString& text, MessageButtons buttons)
{
    Navigator* navigator = navigatorFor(context);
    if (!navigator) {
        return;
    }
    // Nobody waits for the answer: the dialog only tells.
    MessageDialog::showMessage(*navigator, title, text, buttons == MessageButtons::cancelAndConfirm);
}

void AppScreenServices::showNotifier(QWidget* context, const QString& text)
{
    if (text.isEmpty()) {
        return;
    }
    if (Navigator* navigator = navigatorFor(context)) {
        BuildContextExtension::showNotifier(navigator, text);
    }
}

void AppScreenServices::showSnackbar(QWidget* context, Snackbar::Options options)
{
    // Takes the context as given, without the fallback to the window that navigatorFor() offers.
    Snackbar::showOver(context, std::move(options));
}

QCoro::Task<bool> AppScreenServices::openLinkAfterAsking(QString url)
{
    const QString address = url;
    auto opening = m_controller().openUrl(address);
    co_return co_await std::move(opening);
}

bool AppScreenServices::copyText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        return false;
    }
    clipboard->setText(text);
    return true;
}

QCoro::Task<std::optional<QByteArray>> AppScreenServices::loadPicture(QUrl url, qint64 maxBytes)
{
    return m_pictures().load(std::move(url), maxBytes);
}

}  // namespace veskar
