#pragma once

#include "platform/SecretStore.h"

#include <chrono>
#include <memory>

namespace veskar {

/// The secret store of the operating system: Credential Manager on Windows; on Linux the Secret
/// Service, or KWallet on KDE desktops, where the entries have always been kept. There is no
/// plain-text fallback.
class SecretStoreKeychain final : public SecretStore {
public:
    /// `service` groups the application's entries in the store; an operation not done within
    /// `timeout` fails (the time an unlock prompt waits for the user is not counted).
    explicit SecretStoreKeychain(QString service = QStringLiteral("Veskar"),
        std::chrono::milliseconds timeout = std::chrono::seconds(15));
    ~SecretStoreKeychain() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString secret) override;
    QCoro::Task<void> remove(QString key) override;

private:
    /// The store of this system (SecretStoreKeychainLinux.cpp, SecretStoreKeychainWin.cpp).
    static std::unique_ptr<SecretStore> systemStore(QString service, std::chrono::milliseconds timeout);

    std::unique_ptr<SecretStore> m_store;
};

}  // namespace veskar
