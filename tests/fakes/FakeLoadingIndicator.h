#pragma once

#include "control/LoadingIndicator.h"

#include <QStringList>

#include <stdexcept>

namespace veskar {

/// A home scaffold that is shown or not; failures of its tasks become dialogs here.
class FakeLoadingIndicator final : public LoadingIndicator {
public:
    bool isMounted() const override { return mounted; }
    QCoro::Task<bool> loadingRun(std::function<QCoro::Task<void>()> task, QString title) override
    {
        ++runs;
        const std::function<QCoro::Task<void>()> work = std::move(task);
        try {
            auto running = work();
            co_await std::move(running);
        } catch (const std::exception& e) {
            dialogs.append(title + QStringLiteral(": ") + QString::fromStdString(e.what()));
            co_return false;
        }
        co_return true;
    }

    bool mounted = false;
    int runs = 0;
    QStringList dialogs;
};

}  // namespace veskar
