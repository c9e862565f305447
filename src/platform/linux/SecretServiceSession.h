#pragma once

#include "platform/CryptoLibrary.h"
#include "platform/linux/SecretServiceDeadline.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QMetaType>

#include <memory>

class QDBusArgument;

namespace veskar::secretservice {

/// A secret as the Secret Service hands it over, (oayays): the session, the cipher's
/// parameters (its IV), the value and its content type.
struct TransferredSecret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

QDBusArgument& operator<<(QDBusArgument& argument, const TransferredSecret& secret);
const QDBusArgument& operator>>(const QDBusArgument& argument, TransferredSecret& secret);

/// Makes the types above, and the maps and lists of paths the service takes, known to QtDBus.
void registerDBusTypes();

/// The service's well-known name.
QString secretsService();

/// Throws std::runtime_error, in the service's own words, when `reply` is an error, and when its
/// arguments are not of the `signature` expected.
void checkAnswer(const QDBusMessage& reply, const char* signature);

/// A Secret Service session for handing secrets over, closed with this object. Secrets travel
/// encrypted with a key agreed by Diffie-Hellman; in plain text only when the service says it
/// knows no encryption.
class SecretServiceSession {
public:
    /// Opens a session; throws std::runtime_error when the service refuses one, offers a public
    /// value outside the group, or gives no answer within the `deadline`.
    static QCoro::Task<std::unique_ptr<SecretServiceSession>> open(QDBusConnection bus, SecretServiceDeadline deadline);

    SecretServiceSession(QDBusConnection bus, QDBusObjectPath path);
    ~SecretServiceSession();
    SecretServiceSession(const SecretServiceSession&) = delete;
    SecretServiceSession& operator=(const SecretServiceSession&) = delete;

    const QDBusObjectPath& path() const { return m_path; }
    bool isEncrypted() const { return !m_key.isEmpty(); }

    /// The text as UTF-8, ready to send in this session.
    TransferredSecret seal(const QString& text) const;
    /// The text of a secret the service sent in this session; throws std::runtime_error when
    /// the session's key does not open it.
    QString unseal(const TransferredSecret& secret) const;

private:
    QDBusConnection m_bus;
    QDBusObjectPath m_path;
    crypto::SecretBytes m_key;
};

}  // namespace veskar::secretservice

Q_DECLARE_METATYPE(veskar::secretservice::TransferredSecret)
