#pragma once

#include "proxycore/CoreHost.h"

#include <QStringList>

namespace veskar {

/// Records what the core bridge asks of the application.
class FakeCoreHost final : public CoreHost {
public:
    void log(const QString& text) override { logs.append(text); }
    void showNotifier(const QString& text) override { notices.append(text); }
    void restartCore() override { ++restarts; }
    void fatalError(const QString& text) override { fatal.append(text); }

    QStringList logs;
    QStringList notices;
    QStringList fatal;
    int restarts = 0;
};

}  // namespace veskar
