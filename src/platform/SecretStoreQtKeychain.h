#pragma once

#include "platform/SecretStore.h"

#include <chrono>

namespace veskar {

/// The secret store through qtkeychain: Credential Manager on Windows, KWallet on KDE desktops.
/// There is no plain-text fallback.
class SecretStoreQtKeychain final : public NamedSecretStore {
public:
    /// `service` groups the application's entries in the store; a call that gets no answer
    /// within `timeout` fails.
    SecretStoreQtKeychain(QString service, std::chrono::milliseconds timeout);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString secret) override;
    QCoro::Task<void> remove(QString key) override;
};

}  // namespace veskar
