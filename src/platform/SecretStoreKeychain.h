#pragma once

#include "platform/SecretStore.h"

#include <chrono>

namespace veskar {

/// The secret store of the operating system through qtkeychain: Credential Manager on Windows,
/// Secret Service on Linux. There is no plain-text fallback.
class SecretStoreKeychain final : public SecretStore {
public:
    /// `service` groups the application's entries in the store; a call that gets no answer
    /// within `timeout` fails.
    explicit SecretStoreKeychain(QString service = QStringLiteral("Veskar"),
        std::chrono::milliseconds timeout = std::chrono::seconds(15));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString secret) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString m_service;
    std::chrono::milliseconds m_timeout;
};

}  // namespace veskar
