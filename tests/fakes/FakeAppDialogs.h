#pragma once

#include "state/AppDialogs.h"

#include <QStringList>

#include <optional>

namespace veskar {

/// Records dialogs and toasts; every message dialog gives `answer`.
class FakeAppDialogs final : public AppDialogs {
public:
    QCoro::Task<std::optional<bool>> showMessage(QString title, QString message) override
    {
        messages.append(title + QStringLiteral(": ") + message);
        co_return answer;
    }
    void showNotifier(const QString& text) override { notices.append(text); }

    std::optional<bool> answer;
    QStringList messages;
    QStringList notices;
};

}  // namespace veskar
