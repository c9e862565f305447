#pragma once

#include "platform/Clock.h"
#include "platform/SecretStore.h"

#include <chrono>

namespace veskar {

/// The freedesktop Secret Service (org.freedesktop.secrets) spoken over D-Bus. Its entries are
/// the ones qtkeychain keeps there, so either finds what the other wrote: the secret as UTF-8
/// text under the attributes "server" (the `service`), "user" (the key), "type" ("plaintext")
/// and "xdg:schema", labelled with the `service`. Secrets travel encrypted in a session agreed
/// by Diffie-Hellman, in plain text only with a service that knows no encryption.
class SecretServiceStore final : public NamedSecretStore {
public:
    /// A read, write or removal not done within `timeout` on `clock` fails, however many calls
    /// it takes; the time a prompt of the store (to unlock, to make a collection) is on screen
    /// does not count, and a prompt the user leaves unanswered for `promptTimeout` fails.
    /// `connection` names a QtDBus connection to use in place of the session bus.
    SecretServiceStore(QString service, std::chrono::milliseconds timeout,
        std::chrono::milliseconds promptTimeout = std::chrono::minutes(2), QString connection = QString(),
        const Clock& clock = SystemClock::instance());

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString secret) override;
    QCoro::Task<void> remove(QString key) override;

private:
    std::chrono::milliseconds m_promptTimeout;
    QString m_connection;
    const Clock* m_clock;
};

}  // namespace veskar
