#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

namespace veskar {

/// The operating system's protected per-user secret store (Credential Manager on Windows,
/// Secret Service on Linux). Secrets never go to JSON, logs, backups or the console; there is
/// no plain-text fallback: when the store is unavailable, the operations fail.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    /// The secret stored under the key, or nothing when none is stored.
    /// Throws std::runtime_error when the store cannot be read.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    /// Stores the secret under the key, replacing an earlier one.
    /// Throws std::runtime_error when the store cannot be written.
    virtual QCoro::Task<void> write(QString key, QString secret) = 0;
    /// Removes the secret; removing a missing key succeeds.
    virtual QCoro::Task<void> remove(QString key) = 0;
};

/// A store of the system reached under the application's name, whose every operation has a
/// time limit.
class NamedSecretStore : public SecretStore {
protected:
    NamedSecretStore(QString service, std::chrono::milliseconds timeout)
        : m_service(std::move(service)), m_timeout(timeout)
    { }

    /// Groups the application's entries in the store.
    const QString m_service;
    /// A call that gets no answer within it fails.
    const std::chrono::milliseconds m_timeout;
};

}  // namespace veskar
