#include "platform/linux/SecretServiceSession.h"

#include "platform/CryptoLibrary.h"
#include "platform/linux/SecretServiceCrypto.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusVariant>

#include <stdexcept>
#include <string>

namespace veskar::secretservice {

namespace {

// The name the Secret Service API gives the algorithm (with hyphens throughout); the
// service answers "not supported" to any other spelling.
const QString kEncryptedAlgorithm = QStringLiteral("dh-ietf1024-sha256-aes128-cbc-pkcs7");
constexpr int kIvBytes = 16;

QDBusMessage openSessionCall(const QString& algorithm, const QVariant& input)
{
    QDBusMessage message = QDBusMessage::createMethodCall(secretsService(), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("OpenSession"));
    message << algorithm << QVariant::fromValue(QDBusVariant(input));
    return message;
}

QDBusObjectPath sessionPath(const QDBusMessage& reply)
{
    return qvariant_cast<QDBusObjectPath>(reply.arguments().at(1));
}

}  // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const TransferredSecret& secret)
{
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, TransferredSecret& secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

void registerDBusTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<TransferredSecret>();
        qDBusRegisterMetaType<QMap<QString, QString>>();
        qDBusRegisterMetaType<QList<QDBusObjectPath>>();
        return true;
    }();
    Q_UNUSED(registered);
}

QString secretsService()
{
    return QStringLiteral("org.freedesktop.secrets");
}

void checkAnswer(const QDBusMessage& reply, const char* signature)
{
    if (reply.type() != QDBusMessage::ReplyMessage) {
        // The service's own words: they name the problem, never a secret.
        const QString text = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
        throw std::runtime_error(text.toStdString());
    }
    if (reply.signature() != QLatin1String(signature)) {
        throw std::runtime_error("the store gave an answer of an unknown shape (" + reply.signature().toStdString() +
            " where " + signature + " was expected)");
    }
}

QCoro::Task<std::unique_ptr<SecretServiceSession>> SecretServiceSession::open(QDBusConnection bus,
    SecretServiceDeadline deadline)
{
    registerDBusTypes();
    const DhKeyAgreement agreement;
    QDBusPendingCall encrypted =
        bus.asyncCall(openSessionCall(kEncryptedAlgorithm, agreement.publicKey()), deadline.callTimeoutMs());
    const QDBusMessage reply = co_await encrypted;
    // Only a service that knows no encryption gets secrets in plain text; any other refusal
    // fails.
    if (reply.type() == QDBusMessage::ErrorMessage &&
        reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NotSupported")) {
        QDBusPendingCall plain =
            bus.asyncCall(openSessionCall(QStringLiteral("plain"), QString()), deadline.callTimeoutMs());
        const QDBusMessage opened = co_await plain;
        checkAnswer(opened, "vo");
        co_return std::make_unique<SecretServiceSession>(bus, sessionPath(opened));
    }
    checkAnswer(reply, "vo");
    // The session exists once opened: it is closed also when no key can be agreed.
    auto session = std::make_unique<SecretServiceSession>(bus, sessionPath(reply));
    const QByteArray peerKey = qvariant_cast<QDBusVariant>(reply.arguments().at(0)).variant().toByteArray();
    session->m_key = agreement.sessionKey(peerKey);
    co_return session;
}

SecretServiceSession::SecretServiceSession(QDBusConnection bus, QDBusObjectPath path)
    : m_bus(std::move(bus)), m_path(std::move(path))
{ }

SecretServiceSession::~SecretServiceSession()
{
    // Nobody waits for the answer; the service also ends the session when we disconnect.
    m_bus.send(QDBusMessage::createMethodCall(secretsService(), m_path.path(),
        QStringLiteral("org.freedesktop.Secret.Session"), QStringLiteral("Close")));
}

TransferredSecret SecretServiceSession::seal(const QString& text) const
{
    TransferredSecret secret;
    secret.session = m_path;
    // As qtkeychain's entries carry it: a reader through libsecret (the same program on KDE's
    // other store, an older version) takes only exactly "text/plain" for a password.
    secret.contentType = QStringLiteral("text/plain");
    if (isEncrypted()) {
        secret.parameters = crypto::randomBytes(kIvBytes);
        // The secret's plain bytes last only until they are encrypted.
        QByteArray plain = text.toUtf8();
        const crypto::WipedOnExit wipePlain(plain);
        secret.value = aes128CbcEncrypt(m_key.bytes(), secret.parameters, plain);
    } else {
        // What travels here is the plain text itself: the service knows no encryption.
        secret.value = text.toUtf8();
    }
    return secret;
}

QString SecretServiceSession::unseal(const TransferredSecret& secret) const
{
    if (!isEncrypted()) {
        return QString::fromUtf8(secret.value);
    }
    std::optional<QByteArray> plain = aes128CbcDecrypt(m_key.bytes(), secret.parameters, secret.value);
    if (!plain) {
        throw std::runtime_error("the secret arrived in a form the session's key does not open");
    }
    // Only the text handed back stays: the opened bytes go as soon as it is made.
    const crypto::WipedOnExit wipePlain(*plain);
    return QString::fromUtf8(*plain);
}

}  // namespace veskar::secretservice
