#include "platform/linux/SecretServiceStore.h"

#include "platform/Clock.h"
#include "platform/linux/SecretServiceDeadline.h"
#include "platform/linux/SecretServicePromptWatch.h"
#include "platform/linux/SecretServiceSession.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QCoro/QCoroSignal>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>

#include <stdexcept>
#include <string>

namespace veskar::secretservice {

namespace {

using Attributes = QMap<QString, QString>;

const QString kSecretsService = secretsService();
const QString kSecretsPath = QStringLiteral("/org/freedesktop/secrets");
const QString kServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString kCollectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
const QString kItemInterface = QStringLiteral("org.freedesktop.Secret.Item");
const QString kPromptInterface = QStringLiteral("org.freedesktop.Secret.Prompt");
// The path that stands for "no object" (no prompt needed, no such collection).
const QString kNoObject = QStringLiteral("/");
// How long taking an unanswered prompt away may take. Its own: by then the operation's time,
// which went on while the prompt was on screen, may well be over.
constexpr std::chrono::milliseconds kDismissTimeout = std::chrono::seconds(5);

// The attributes qtkeychain gives a text entry, and finds it by: its reads look for "server",
// "user" and "type", its removals for "server" and "user" alone (an entry of any type).
Attributes entryAttributes(const QString& service, const QString& key)
{
    return {{QStringLiteral("server"), service}, {QStringLiteral("user"), key},
        {QStringLiteral("type"), QStringLiteral("plaintext")}};
}

Attributes keyAttributes(const QString& service, const QString& key)
{
    return {{QStringLiteral("server"), service}, {QStringLiteral("user"), key}};
}

Attributes writtenAttributes(const QString& service, const QString& key)
{
    Attributes attributes = entryAttributes(service, key);
    attributes.insert(QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain"));
    return attributes;
}

/// Who is asked, and how long the operation and a prompt may take.
class SecretServicePeer {
public:
    SecretServicePeer(const QString& connection, const Clock& clock, std::chrono::milliseconds operationTimeout,
        std::chrono::milliseconds promptTimeout)
        : bus(connection.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(connection)),
          deadline(clock, operationTimeout), prompt(promptTimeout)
    { }

    QDBusConnection bus;
    SecretServiceDeadline deadline;
    std::chrono::milliseconds prompt;
};

QDBusMessage serviceMethod(const QString& method)
{
    return QDBusMessage::createMethodCall(kSecretsService, kSecretsPath, kServiceInterface, method);
}

QDBusMessage objectMethod(const QDBusObjectPath& object, const QString& interface, const QString& method)
{
    return QDBusMessage::createMethodCall(kSecretsService, object.path(), interface, method);
}

/// Sends the call and waits for its answer; an error, or none in time, throws.
QCoro::Task<QDBusMessage> callStore(SecretServicePeer peer, QDBusMessage message, const char* signature)
{
    QDBusPendingCall pending = peer.bus.asyncCall(message, peer.deadline.callTimeoutMs());
    QDBusMessage reply = co_await pending;
    checkAnswer(reply, signature);
    co_return reply;
}

QDBusObjectPath objectArgument(const QDBusMessage& reply, int index)
{
    return qvariant_cast<QDBusObjectPath>(reply.arguments().at(index));
}

QList<QDBusObjectPath> objectListArgument(const QVariant& argument)
{
    return qdbus_cast<QList<QDBusObjectPath>>(argument);
}

bool isObject(const QDBusObjectPath& path)
{
    return path.path() != kNoObject;
}

/// Shows the prompt and waits for the user's answer there; what the prompt gives back. A
/// dismissed prompt, or one left unanswered for the prompt's time, throws. The operation's own
/// time stands still from the moment the prompt is asked for: the call that shows it still waits
/// only for what is left of that time, the user's answer for the prompt's.
QCoro::Task<QVariant> completePrompt(SecretServicePeer peer, QDBusObjectPath prompt)
{
    SecretServicePromptWatch watch;
    // Listening starts before the prompt is shown, so a quick answer is not missed; it ends with
    // the watch.
    if (!peer.bus.connect(kSecretsService, prompt.path(), kPromptInterface, QStringLiteral("Completed"), &watch,
            SLOT(complete(bool, QDBusVariant)))) {
        throw std::runtime_error("cannot wait for the store's prompt");
    }
    QDBusMessage show = objectMethod(prompt, kPromptInterface, QStringLiteral("Prompt"));
    show << QString();
    QDBusPendingCall shown = peer.bus.asyncCall(show, peer.deadline.callTimeoutMs());
    const SecretServiceDeadline::Pause onScreen = peer.deadline.pause();
    const QDBusMessage reply = co_await shown;
    checkAnswer(reply, "");
    if (!watch.isCompleted()) {
        const auto completed = co_await qCoro(&watch, &SecretServicePromptWatch::completed, peer.prompt);
        if (!completed && !watch.isCompleted()) {
            // The prompt would stay on the user's screen, and an answer given later would unlock
            // the store for nobody: it is taken away before the operation fails, within a short
            // time of its own. Whatever the store answers, the failure is the user's silence.
            const QDBusMessage dismiss = objectMethod(prompt, kPromptInterface, QStringLiteral("Dismiss"));
            QDBusPendingCall dismissed = peer.bus.asyncCall(dismiss, int(kDismissTimeout.count()));
            co_await dismissed;
            throw std::runtime_error("the prompt was not answered in time");
        }
    }
    if (watch.isDismissed()) {
        throw std::runtime_error("the store's prompt was dismissed");
    }
    co_return watch.result();
}

/// The objects unlocked, after a prompt when the store asks for one.
QCoro::Task<QList<QDBusObjectPath>> unlockObjects(SecretServicePeer peer, QList<QDBusObjectPath> objects)
{
    QDBusMessage message = serviceMethod(QStringLiteral("Unlock"));
    message << QVariant::fromValue(objects);
    const QDBusMessage reply = co_await callStore(peer, message, "aoo");
    QList<QDBusObjectPath> unlocked = objectListArgument(reply.arguments().at(0));
    const QDBusObjectPath prompt = objectArgument(reply, 1);
    if (isObject(prompt)) {
        const QVariant result = co_await completePrompt(peer, prompt);
        unlocked += objectListArgument(result);
    }
    co_return unlocked;
}

/// The unlocked items under `attributes`. Locked ones are unlocked when there is no unlocked
/// one, or always with `unlockAll`; a store that keeps them locked throws.
QCoro::Task<QList<QDBusObjectPath>> findItems(SecretServicePeer peer, Attributes attributes, bool unlockAll)
{
    QDBusMessage search = serviceMethod(QStringLiteral("SearchItems"));
    search << QVariant::fromValue(attributes);
    const QDBusMessage found = co_await callStore(peer, search, "aoao");
    QList<QDBusObjectPath> unlocked = objectListArgument(found.arguments().at(0));
    const QList<QDBusObjectPath> locked = objectListArgument(found.arguments().at(1));
    if (!locked.isEmpty() && (unlocked.isEmpty() || unlockAll)) {
        const QList<QDBusObjectPath> opened = co_await unlockObjects(peer, locked);
        if (opened.isEmpty()) {
            throw std::runtime_error("the store keeps the entry locked");
        }
        unlocked += opened;
    }
    co_return unlocked;
}

/// The collection behind the "default" alias, made (after its prompt) when there is none.
QCoro::Task<QDBusObjectPath> defaultCollection(SecretServicePeer peer)
{
    QDBusMessage readAlias = serviceMethod(QStringLiteral("ReadAlias"));
    readAlias << QStringLiteral("default");
    const QDBusMessage alias = co_await callStore(peer, readAlias, "o");
    const QDBusObjectPath existing = objectArgument(alias, 0);
    if (isObject(existing)) {
        co_return existing;
    }
    QDBusMessage create = serviceMethod(QStringLiteral("CreateCollection"));
    const QVariantMap properties{
        {QStringLiteral("org.freedesktop.Secret.Collection.Label"), QStringLiteral("Default keyring")}};
    create << properties << QStringLiteral("default");
    const QDBusMessage created = co_await callStore(peer, create, "oo");
    const QDBusObjectPath collection = objectArgument(created, 0);
    if (isObject(collection)) {
        co_return collection;
    }
    const QDBusObjectPath prompt = objectArgument(created, 1);
    if (!isObject(prompt)) {
        throw std::runtime_error("the store made no default collection");
    }
    const QVariant result = co_await completePrompt(peer, prompt);
    const QDBusObjectPath made = qvariant_cast<QDBusObjectPath>(result);
    if (!isObject(made)) {
        throw std::runtime_error("the store made no default collection");
    }
    co_return made;
}

QCoro::Task<std::optional<QString>> readEntry(SecretServicePeer peer, QString service, QString key)
{
    const QList<QDBusObjectPath> items = co_await findItems(peer, entryAttributes(service, key), false);
    if (items.isEmpty()) {
        co_return std::nullopt;
    }
    const std::unique_ptr<SecretServiceSession> session = co_await SecretServiceSession::open(peer.bus, peer.deadline);
    QDBusMessage get = objectMethod(items.first(), kItemInterface, QStringLiteral("GetSecret"));
    get << QVariant::fromValue(session->path());
    const QDBusMessage reply = co_await callStore(peer, get, "(oayays)");
    const TransferredSecret secret = qdbus_cast<TransferredSecret>(reply.arguments().at(0));
    co_return session->unseal(secret);
}

QCoro::Task<void> writeEntry(SecretServicePeer peer, QString service, QString key, QString text)
{
    const QDBusObjectPath collection = co_await defaultCollection(peer);
    const QList<QDBusObjectPath> toUnlock{collection};
    const QList<QDBusObjectPath> unlocked = co_await unlockObjects(peer, toUnlock);
    if (!unlocked.contains(collection)) {
        throw std::runtime_error("the store keeps its default collection locked");
    }
    const std::unique_ptr<SecretServiceSession> session = co_await SecretServiceSession::open(peer.bus, peer.deadline);
    const QVariantMap properties{{QStringLiteral("org.freedesktop.Secret.Item.Label"), service},
        {QStringLiteral("org.freedesktop.Secret.Item.Attributes"),
            QVariant::fromValue(writtenAttributes(service, key))}};
    QDBusMessage create = objectMethod(collection, kCollectionInterface, QStringLiteral("CreateItem"));
    create << properties << QVariant::fromValue(session->seal(text)) << true;
    const QDBusMessage created = co_await callStore(peer, create, "oo");
    if (isObject(objectArgument(created, 0))) {
        co_return;
    }
    const QDBusObjectPath prompt = objectArgument(created, 1);
    if (!isObject(prompt)) {
        throw std::runtime_error("the store kept nothing");
    }
    co_await completePrompt(peer, prompt);
}

QCoro::Task<void> removeEntry(SecretServicePeer peer, QString service, QString key)
{
    const QList<QDBusObjectPath> items = co_await findItems(peer, keyAttributes(service, key), true);
    for (const QDBusObjectPath& item : items) {
        const QDBusMessage removed =
            co_await callStore(peer, objectMethod(item, kItemInterface, QStringLiteral("Delete")), "o");
        const QDBusObjectPath prompt = objectArgument(removed, 0);
        if (isObject(prompt)) {
            co_await completePrompt(peer, prompt);
        }
    }
}

[[noreturn]] void failOperation(const char* what, const std::exception& error)
{
    throw std::runtime_error(std::string(what) + ": " + error.what());
}

}  // namespace

}  // namespace veskar::secretservice

namespace veskar {

SecretServiceStore::SecretServiceStore(QString service, std::chrono::milliseconds timeout,
    std::chrono::milliseconds promptTimeout, QString connection, const Clock& clock)
    : NamedSecretStore(std::move(service), timeout), m_promptTimeout(promptTimeout),
      m_connection(std::move(connection)), m_clock(&clock)
{ }

QCoro::Task<std::optional<QString>> SecretServiceStore::read(QString key)
{
    secretservice::registerDBusTypes();
    const secretservice::SecretServicePeer peer(m_connection, *m_clock, m_timeout, m_promptTimeout);
    const QString service = m_service;
    try {
        co_return co_await secretservice::readEntry(peer, service, key);
    } catch (const std::exception& error) {
        secretservice::failOperation("secret store read failed", error);
    }
}

QCoro::Task<void> SecretServiceStore::write(QString key, QString secret)
{
    secretservice::registerDBusTypes();
    const secretservice::SecretServicePeer peer(m_connection, *m_clock, m_timeout, m_promptTimeout);
    const QString service = m_service;
    try {
        co_await secretservice::writeEntry(peer, service, key, std::move(secret));
    } catch (const std::exception& error) {
        secretservice::failOperation("secret store write failed", error);
    }
}

QCoro::Task<void> SecretServiceStore::remove(QString key)
{
    secretservice::registerDBusTypes();
    const secretservice::SecretServicePeer peer(m_connection, *m_clock, m_timeout, m_promptTimeout);
    const QString service = m_service;
    try {
        co_await secretservice::removeEntry(peer, service, key);
    } catch (const std::exception& error) {
        secretservice::failOperation("secret store remove failed", error);
    }
}

}  // namespace veskar
