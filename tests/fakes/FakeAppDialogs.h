/*
 * Answers dialogs without a window: showMessage finishes at once with the preset answer, so the
 * calling code never waits for a user.
 */
#pragma once

#include "control/AppDialogs.h"

#include <QStringList>

#include <optional>

namespace veskar {

/// Records dialogs and toasts; every message dialog gives `answer`.
class FakeAppDialogs final : public AppDialogs {
public:
    QCoro::Task<std::optional<bool>> showMessage(QString title, QString message, bool cancelable = true,
        std::optional<QString> confirmText = std::nullopt) override
    {
        messages.append(title + QStringLiteral(": ") + message);
        // The three lists grow together, so one index describes the same dialog in each.
        cancelables.append(cancelable);
        confirmTexts.append(confirmText);
        co_return answer;
    }
    void showNotifier(const QString& text) override { notices.append(text); }
    void popToFirstRoute() override { ++popsToFirstRoute; }

    // Empty by default, which is a different answer from false.
    std::optional<bool> answer;
    QStringList messages;
    QList<bool> cancelables;
    QList<std::optional<QString>> confirmTexts;
    QStringList notices;
    int popsToFirstRoute = 0;
};

}  // namespace veskar
