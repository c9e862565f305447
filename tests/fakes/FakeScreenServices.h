#pragma once

#include "fakes/FakeClock.h"
#include "widgets/ScreenServices.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <utility>

namespace veskar {

/// The screens' services as recorders. Questions are answered with `answer` (after
/// `beforeAnswer`, when set, lets them through); links, copies, messages and toasts are kept in
/// order. Snack bars are recorded and also shown as the kit shows them, so a test can look at the
/// bar over the screen as the user would. "Now" is `time` unless `clockSource` names another.
class FakeScreenServices final : public ScreenServices {
public:
    /// Records what is handed to the system.
    class Launcher final : public UrlLauncher {
    public:
        bool launch(const QUrl& url) override
        {
            launched.append(url);
            return opens;
        }
        QList<QUrl> launched;
        bool opens = true;
    };

    QCoro::Task<bool> confirm(QWidget*, QString title, QString message, QString confirmText, ConfirmLook look) override
    {
        questions.append(title + QStringLiteral(" | ") + message);
        confirmTexts.append(confirmText);
        looks.append(look);
        if (beforeAnswer) {
            co_await beforeAnswer();
        }
        co_return answer;
    }
    void showMessage(QWidget*, const QString& title, const QString& text, MessageButtons buttons) override
    {
        messages.append({title, text});
        messageButtons.append(buttons);
    }
    void showNotifier(QWidget*, const QString& text) override { toasts.append(text); }
    void showSnackbar(QWidget* context, Snackbar::Options options) override
    {
        snackbars.append(options.text);
        Snackbar::showOver(context, std::move(options));
    }
    UrlLauncher& links() override { return launcher; }
    QCoro::Task<bool> openLinkAfterAsking(QString url) override
    {
        askedLinks.append(url);
        co_return answer;
    }
    bool copyText(const QString& text) override
    {
        copied.append(text);
        return copies;
    }
    QCoro::Task<std::optional<QByteArray>> loadPicture(QUrl url, qint64 maxBytes) override
    {
        if (!pictures) {
            co_return std::nullopt;
        }
        auto loading = pictures(url, maxBytes);
        co_return co_await std::move(loading);
    }
    const Clock& clock() const override { return clockSource ? *clockSource : time; }

    // Scripted answers.
    bool answer = true;
    std::function<QCoro::Task<>()> beforeAnswer;
    bool copies = true;
    std::function<QCoro::Task<std::optional<QByteArray>>(QUrl url, qint64 maxBytes)> pictures;
    FakeClock time;
    const Clock* clockSource = nullptr;

    // What was asked, in order. Questions read "title | message".
    QStringList questions;
    QStringList confirmTexts;
    QList<ConfirmLook> looks;
    QList<std::pair<QString, QString>> messages;
    QList<MessageButtons> messageButtons;
    QStringList toasts;
    QStringList snackbars;
    QStringList askedLinks;
    QStringList copied;
    Launcher launcher;
};

}  // namespace veskar
