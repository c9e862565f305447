#pragma once

#include "control/UrlLauncher.h"
#include "widgets/Snackbar.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

class QWidget;

namespace veskar {

class Clock;

/// What every screen asks of the application around it, whatever its area: the questions and
/// messages over its window, the web links, the clipboard, the pictures named by the panel and
/// "now". The application hands one real object to the context of every area; tests hand a
/// recording fake.
class ScreenServices {
public:
    /// How a question's confirm button looks.
    enum class ConfirmLook {
        plain,
        /// Filled in the error colours: what it confirms cannot be undone here.
        warning,
    };
    /// The buttons of a message dialog.
    enum class MessageButtons {
        confirmOnly,
        cancelAndConfirm,
    };

    virtual ~ScreenServices() = default;

    /// A question over the window around `context` with the cancel button and a confirm button
    /// labelled `confirmText` (empty: the catalogue's confirm text); true only on confirm, false
    /// when it was cancelled or dismissed.
    virtual QCoro::Task<bool> confirm(QWidget* context, QString title, QString message, QString confirmText = QString(),
        ConfirmLook look = ConfirmLook::plain) = 0;
    /// A message dialog over the window around `context`; not waited for.
    virtual void showMessage(QWidget* context, const QString& title, const QString& text,
        MessageButtons buttons = MessageButtons::confirmOnly) = 0;
    /// A toast of the window around `context`; an empty text shows nothing.
    virtual void showNotifier(QWidget* context, const QString& text) = 0;
    /// A snack bar over `context` (in the nearest bar around it, else over its outermost
    /// navigator).
    virtual void showSnackbar(QWidget* context, Snackbar::Options options) = 0;
    /// A snack bar with the text alone for the usual time, on the error colour for a failure.
    void snack(QWidget* context, const QString& text, bool error = false)
    {
        Snackbar::Options options;
        options.text = text;
        options.error = error;
        showSnackbar(context, std::move(options));
    }

    /// The system's opener, for views that open the links in their text themselves.
    virtual UrlLauncher& links() = 0;
    /// Hands a web link (http or https with a host) to the system; false for any other address
    /// or when the system could not open it.
    bool openLink(const QUrl& url) { return UrlLauncher::isWebLink(url) && links().launch(url); }
    /// Asks the user before leaving for the address, then opens it; true when it was handed to
    /// the system. An address that is no web link or that the system refuses is said in a toast.
    virtual QCoro::Task<bool> openLinkAfterAsking(QString url) = 0;

    /// Puts the text on the clipboard; false when there is no clipboard to take it.
    virtual bool copyText(const QString& text) = 0;
    /// A picture the panel names: its file at a web address, none when it is no web address,
    /// larger than `maxBytes` or cannot be fetched.
    virtual QCoro::Task<std::optional<QByteArray>> loadPicture(QUrl url, qint64 maxBytes) = 0;
    /// "Now".
    virtual const Clock& clock() const = 0;
};

}  // namespace veskar
