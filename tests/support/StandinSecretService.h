/*
 * Every D-Bus call below the root path arrives at one virtual object, which records it, lets the
 * test's hook run, and picks an answer by object path and then by method name. State lives in maps
 * keyed by object path, so tests and D-Bus clients work on the same entries. Unlocking and making
 * a collection only store a callback under a new prompt path; the change happens once the client
 * calls Prompt and the test's chosen answer completes it. Secrets are held in the clear and are
 * encrypted or decrypted at the edge with the key of the session the client names, so a client
 * opens a session first.
 */
#pragma once

// For programs linking veskar_platform and Qt's D-Bus module (Linux); needs a Qt application
// object in the calling process.

#include "platform/CryptoLibrary.h"
#include "platform/linux/SecretServiceCrypto.h"
#include "platform/linux/SecretServiceSession.h"
#include "support/PrivateBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace veskar::test {

/// A Secret Service of the test's own, answering on a private D-Bus session from this process,
/// with its collections in memory: just enough of the API for a client's paths (sessions plain
/// and encrypted, searching, unlocking and making a collection through prompts, reading, writing
/// and deleting items). The test sets what it does at each step and reads what it holds.
class StandinSecretService final : public QDBusVirtualObject {
public:
    using Attributes = QMap<QString, QString>;

    // `collection` is the object path of the owning entry in `collections`, not its label; the
    // lock is looked up through it. `secret` is the plain value, whichever kind of session brought
    // it.
    struct Item {
        QString collection;
        Attributes attributes;
        QString label;
        QByteArray secret;
        QString contentType;
    };
    // The lock belongs to the collection and covers all its items; an item has no lock of its own.
    struct Collection {
        QString label;
        bool locked = false;
    };
    /// How the user answers a prompt shown: not at all leaves it on screen until it is dismissed.
    enum class PromptAnswer { Complete, Dismiss, None };

    static constexpr const char* kNotSupported = "org.freedesktop.DBus.Error.NotSupported";
    static constexpr const char* kEncryptedAlgorithm = "dh-ietf1024-sha256-aes128-cbc-pkcs7";

    /// The service, its name taken on the bus at `address`; nothing, with the reason in
    /// `failure`, when it cannot be.
    static std::unique_ptr<StandinSecretService> start(const QString& address, std::string& failure)
    {
        // Qt can only marshal custom types such as `TransferredSecret` once they are registered,
        // so this comes before any message can arrive.
        secretservice::registerDBusTypes();
        auto service = std::unique_ptr<StandinSecretService>(new StandinSecretService);
        service->m_connectionName = QStringLiteral("veskar-standin-secrets:") + address;
        service->m_bus =
            std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, service->m_connectionName));
        // The order matters: the object is registered before the name is taken, so a client that
        // sees the name already finds an object answering. `SubPath` sends calls for all paths
        // below the root here too, which is why items, prompts and sessions need no objects of
        // their own.
        if (!service->m_bus->isConnected() ||
            !service->m_bus->registerVirtualObject(kRoot, service.get(), QDBusConnection::SubPath) ||
            !service->m_bus->registerService(QStringLiteral("org.freedesktop.secrets"))) {
            failure = "the stand-in Secret Service did not take its name on the private bus";
            return nullptr;
        }
        return service;
    }

    ~StandinSecretService() override
    {
        // The object leaves the bus before the maps it answers from are destroyed. Our
        // `QDBusConnection` is dropped before the disconnect by name, because Qt keeps a
        // connection open while such objects still refer to it.
        m_bus->unregisterObject(kRoot, QDBusConnection::UnregisterTree);
        m_bus.reset();
        QDBusConnection::disconnectFromBus(m_connectionName);
    }

    // ---- what the test sets --------------------------------------------------------------------
    /// The error OpenSession gives for the encrypted algorithm; the service agrees when empty.
    QString encryptedSessionError;
    /// The public value the service hands over, from its own; its own when unset.
    std::function<QByteArray(const QByteArray& own)> publicKey;
    /// Changes a secret before GetSecret hands it over.
    std::function<void(secretservice::TransferredSecret&)> alterSecret;
    // Read when the client calls Prompt, not when the prompt is made, so a test can still change
    // it in between, for instance from `onCall`.
    PromptAnswer promptAnswer = PromptAnswer::Complete;
    /// Runs as each method call arrives, before it is answered.
    std::function<void(const QString& member)> onCall;

    // ---- what it holds ----------------------------------------------------------------------------
    std::map<QString, Collection> collections;
    // Keyed by object path and walked in string order, so in one collection item "10" comes before
    // item "9" in search results.
    std::map<QString, Item> items;
    /// The collection behind the "default" alias; empty for none.
    QString defaultCollection;
    /// The methods called, in order.
    QStringList calls;
    /// The algorithms of the sessions asked for, in order.
    QStringList sessionAlgorithms;
    // Counts Prompt calls, so one left on screen and asked for again counts twice; Dismiss does
    // not count.
    int promptsShown = 0;

    /// A collection named `name`; its path.
    QString addCollection(const QString& name, bool locked)
    {
        // The name becomes the last element of an object path, so it may hold only ASCII letters,
        // digits and underscores. "login" gives "/org/freedesktop/secrets/collection/login"; using
        // a name again replaces the label and lock but leaves the items there.
        const QString path = kRoot + QStringLiteral("/collection/") + name;
        collections[path] = Collection{name, locked};
        return path;
    }

    /// An item in the collection at `collection`; its path.
    QString addItem(const QString& collection, const Attributes& attributes, const QString& label,
        const QByteArray& secret)
    {
        // The number comes from the counter shared with sessions, prompts and collections made by
        // clients, so the path of a deleted item is not given out again.
        const QString path = collection + QLatin1Char('/') + QString::number(++m_lastId);
        items[path] = Item{collection, attributes, label, secret, QStringLiteral("text/plain")};
        return path;
    }

    QString introspect(const QString&) const override { return QString(); }

    // The member is recorded before `onCall` runs, so the hook finds it last in `calls`, and
    // whatever the hook changes already holds for this answer. Returning false leaves messages
    // other than method calls to Qt.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage) {
            return false;
        }
        calls << message.member();
        if (onCall) {
            onCall(message.member());
        }
        QDBusConnection bus(connection);
        bus.send(answer(message, bus));
        return true;
    }

private:
    static inline const QString kRoot = QStringLiteral("/org/freedesktop/secrets");
    // In the Secret Service API the path "/" stands for "no object": no prompt is needed, or there
    // is nothing to return.
    static inline const QString kNoObject = QStringLiteral("/");

    // `complete` runs only when the prompt is answered with `Complete`; a dismissed prompt drops
    // it, so nothing gets unlocked or created.
    struct Prompt {
        // What completing it does; what it gives back.
        std::function<QVariant()> complete;
    };

    StandinSecretService() = default;

    static QVariant object(const QString& path) { return QVariant::fromValue(QDBusObjectPath(path)); }
    static QVariant objects(const QStringList& paths)
    {
        QList<QDBusObjectPath> list;
        for (const QString& path : paths) {
            list << QDBusObjectPath(path);
        }
        return QVariant::fromValue(list);
    }
    // A missing argument gives an empty list, not an error.
    static QStringList pathsOf(const QVariant& argument)
    {
        QStringList paths;
        for (const QDBusObjectPath& path : qdbus_cast<QList<QDBusObjectPath>>(argument)) {
            paths << path.path();
        }
        return paths;
    }

    // Takes the path of an item or of a collection; an item is as locked as its collection. A path
    // that is neither counts as unlocked.
    bool isLocked(const QString& path) const
    {
        const auto item = items.find(path);
        const auto collection = collections.find(item != items.end() ? item->second.collection : path);
        return collection != collections.end() && collection->second.locked;
    }

    QString addPrompt(std::function<QVariant()> complete)
    {
        const QString path = kRoot + QStringLiteral("/prompt/p") + QString::number(++m_lastId);
        m_prompts[path] = Prompt{std::move(complete)};
        return path;
    }

    // The message returned is sent by `handleMessage`. The prompt branches with a signal to give
    // send the method reply themselves through `bus` and return the signal, so it goes out second.
    // The interface of the call is not compared, only path and member.
    QDBusMessage answer(const QDBusMessage& message, QDBusConnection& bus)
    {
        const QString path = message.path();
        const QString member = message.member();
        const QVariantList arguments = message.arguments();
        if (path == kRoot) {
            return serviceAnswer(message, member, arguments);
        }
        // The first value of Completed says whether the prompt was dismissed, so true here; the
        // empty string only fills the result's place.
        if (m_prompts.count(path) != 0 && member == QLatin1String("Dismiss")) {
            m_prompts.erase(path);
            bus.send(message.createReply());
            QDBusMessage completed = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.Secret.Prompt"),
                QStringLiteral("Completed"));
            completed << true << QVariant::fromValue(QDBusVariant(QString()));
            return completed;
        }
        // The prompt stays in `m_prompts`, so the client can still dismiss it or ask for it again.
        if (m_prompts.count(path) != 0 && member == QLatin1String("Prompt") && promptAnswer == PromptAnswer::None) {
            ++promptsShown;
            return message.createReply();
        }
        if (m_prompts.count(path) != 0 && member == QLatin1String("Prompt")) {
            ++promptsShown;
            // Answered first, then completed, as a service does once the user has answered.
            const Prompt prompt = m_prompts[path];
            // The copy above keeps the callback alive past this erase. With the entry gone, a
            // second Prompt or Dismiss on the path gets UnknownMethod.
            m_prompts.erase(path);
            bus.send(message.createReply());
            QDBusMessage completed = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.Secret.Prompt"),
                QStringLiteral("Completed"));
            if (promptAnswer == PromptAnswer::Dismiss) {
                completed << true << QVariant::fromValue(QDBusVariant(QString()));
            } else {
                // The callback does its work here, before the signal is sent, so a client that
                // reacts to Completed already finds the collection unlocked or made.
                // `QDBusVariant` makes the result arrive as a D-Bus variant.
                completed << false << QVariant::fromValue(QDBusVariant(prompt.complete()));
            }
            return completed;
        }
        if (m_sessions.count(path) != 0 && member == QLatin1String("Close")) {
            m_sessions.erase(path);
            return message.createReply();
        }
        if (collections.count(path) != 0 && member == QLatin1String("CreateItem")) {
            return createItem(message, path, arguments);
        }
        const auto item = items.find(path);
        if (item != items.end() && member == QLatin1String("GetSecret")) {
            return getSecret(message, item->second, arguments);
        }
        if (item != items.end() && member == QLatin1String("Delete")) {
            if (isLocked(path)) {
                return locked(message);
            }
            items.erase(item);
            return message.createReply(object(kNoObject));
        }
        return message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("not in the stand-in"));
    }

    QDBusMessage serviceAnswer(const QDBusMessage& message, const QString& member, const QVariantList& arguments)
    {
        if (member == QLatin1String("OpenSession")) {
            return openSession(message, arguments);
        }
        if (member == QLatin1String("SearchItems")) {
            const Attributes wanted = qdbus_cast<Attributes>(arguments.value(0));
            QStringList unlocked;
            QStringList stillLocked;
            // An item matches when it has each wanted pair; further attributes of its own do not
            // matter, and an empty search matches every item. Locked matches are reported in the
            // second list, without unlocking them.
            for (const auto& [path, item] : items) {
                bool matches = true;
                for (auto it = wanted.begin(); it != wanted.end(); ++it) {
                    matches = matches && item.attributes.value(it.key()) == it.value();
                }
                if (matches) {
                    (isLocked(path) ? stillLocked : unlocked) << path;
                }
            }
            return message.createReply(QVariantList{objects(unlocked), objects(stillLocked)});
        }
        if (member == QLatin1String("Unlock")) {
            QStringList open;
            QStringList toUnlock;
            for (const QString& path : pathsOf(arguments.value(0))) {
                (isLocked(path) ? toUnlock : open) << path;
            }
            if (toUnlock.isEmpty()) {
                return message.createReply(QVariantList{objects(open), object(kNoObject)});
            }
            // The paths are captured by value because the callback outlives this call. Unlocking
            // one item opens its whole collection, yet the result names the paths that were asked
            // for.
            const QString prompt = addPrompt([this, toUnlock] {
                for (const QString& path : toUnlock) {
                    const auto item = items.find(path);
                    collections[item != items.end() ? item->second.collection : path].locked = false;
                }
                return objects(toUnlock);
            });
            return message.createReply(QVariantList{objects(open), object(prompt)});
        }
        if (member == QLatin1String("ReadAlias")) {
            const bool known =
                arguments.value(0).toString() == QLatin1String("default") && !defaultCollection.isEmpty();
            return message.createReply(object(known ? defaultCollection : kNoObject));
        }
        if (member == QLatin1String("CreateCollection")) {
            const QString label = qdbus_cast<QVariantMap>(arguments.value(0))
                                      .value(QStringLiteral("org.freedesktop.Secret.Collection.Label"))
                                      .toString();
            const QString alias = arguments.value(1).toString();
            // The path's number is drawn on completion, not now: with the counter at 0, the prompt
            // is p1 and the collection c2.
            const QString prompt = addPrompt([this, label, alias] {
                const QString path = addCollection(QStringLiteral("c") + QString::number(++m_lastId), false);
                // `addCollection` used the generated name as the label, so the client's label
                // replaces it.
                collections[path].label = label;
                if (alias == QLatin1String("default")) {
                    defaultCollection = path;
                }
                return object(path);
            });
            return message.createReply(QVariantList{object(kNoObject), object(prompt)});
        }
        return message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("not in the stand-in"));
    }

    QDBusMessage openSession(const QDBusMessage& message, const QVariantList& arguments)
    {
        const QString algorithm = arguments.value(0).toString();
        // Recorded before any check, so refused algorithms are listed too.
        sessionAlgorithms << algorithm;
        const QVariant input = qvariant_cast<QDBusVariant>(arguments.value(1)).variant();
        const QString path = kRoot + QStringLiteral("/session/s") + QString::number(++m_lastId);
        if (algorithm == QLatin1String("plain")) {
            // An empty key marks a plain session; `getSecret` and `createItem` test for it to
            // decide whether to use the cipher.
            m_sessions[path] = crypto::SecretBytes();
            return message.createReply(QVariantList{QVariant::fromValue(QDBusVariant(QString())), object(path)});
        }
        if (algorithm != QLatin1String(kEncryptedAlgorithm)) {
            return message.createErrorReply(QLatin1String(kNotSupported), QStringLiteral("unknown algorithm"));
        }
        if (!encryptedSessionError.isEmpty()) {
            return message.createErrorReply(encryptedSessionError, QStringLiteral("refused by the test"));
        }
        const secretservice::DhKeyAgreement agreement;
        try {
            // The right side is evaluated first, so when the agreement throws on the client's
            // value no session entry is left behind.
            m_sessions[path] = agreement.sessionKey(input.toByteArray());
        } catch (const std::runtime_error& error) {
            return message.createErrorReply(QDBusError::InvalidArgs, QString::fromUtf8(error.what()));
        }
        // The session key is already made from the true pair, so a replaced public value changes
        // only what the client is told.
        const QByteArray offered = publicKey ? publicKey(agreement.publicKey()) : agreement.publicKey();
        return message.createReply(QVariantList{QVariant::fromValue(QDBusVariant(offered)), object(path)});
    }

    QDBusMessage getSecret(const QDBusMessage& message, const Item& item, const QVariantList& arguments)
    {
        if (isLocked(message.path())) {
            return locked(message);
        }
        const auto session = m_sessions.find(qvariant_cast<QDBusObjectPath>(arguments.value(0)).path());
        if (session == m_sessions.end()) {
            return message.createErrorReply(QStringLiteral("org.freedesktop.Secret.Error.NoSession"),
                QStringLiteral("no such session"));
        }
        secretservice::TransferredSecret secret;
        secret.session = QDBusObjectPath(session->first);
        secret.contentType = item.contentType;
        if (session->second.isEmpty()) {
            secret.value = item.secret;
        } else {
            // A fresh 16-byte initialisation vector, one AES block, for each transfer; the client
            // needs it to decrypt, so it travels in `parameters`.
            secret.parameters = crypto::randomBytes(16);
            secret.value = secretservice::aes128CbcEncrypt(session->second.bytes(), secret.parameters, item.secret);
        }
        // Runs after encryption, so in an encrypted session the hook sees ciphertext. It changes
        // the outgoing copy, not the stored item.
        if (alterSecret) {
            alterSecret(secret);
        }
        return message.createReply(QVariant::fromValue(secret));
    }

    QDBusMessage createItem(const QDBusMessage& message, const QString& collection, const QVariantList& arguments)
    {
        if (isLocked(collection)) {
            return locked(message);
        }
        const QVariantMap properties = qdbus_cast<QVariantMap>(arguments.value(0));
        const auto secret = qdbus_cast<secretservice::TransferredSecret>(arguments.value(1));
        const auto session = m_sessions.find(secret.session.path());
        if (session == m_sessions.end()) {
            return message.createErrorReply(QStringLiteral("org.freedesktop.Secret.Error.NoSession"),
                QStringLiteral("no such session"));
        }
        std::optional<QByteArray> value = secret.value;
        if (!session->second.isEmpty()) {
            value = secretservice::aes128CbcDecrypt(session->second.bytes(), secret.parameters, secret.value);
        }
        // Checked before anything is replaced or added, so a secret that fails to decrypt leaves
        // `items` as it was.
        if (!value) {
            return message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("the secret does not open"));
        }
        const Attributes attributes =
            qdbus_cast<Attributes>(properties.value(QStringLiteral("org.freedesktop.Secret.Item.Attributes")));
        const QString label = properties.value(QStringLiteral("org.freedesktop.Secret.Item.Label")).toString();
        // The third argument asks for replacement. Only items of this collection with exactly
        // equal attributes go, unlike the looser match of SearchItems; the new item gets a new
        // path. Without it, duplicates stay side by side.
        if (arguments.value(2).toBool()) {
            std::erase_if(items, [&](const auto& entry) {
                return entry.second.collection == collection && entry.second.attributes == attributes;
            });
        }
        const QString path = addItem(collection, attributes, label, *value);
        // `addItem` set "text/plain"; the type the client sent takes its place.
        items[path].contentType = secret.contentType;
        return message.createReply(QVariantList{object(path), object(kNoObject)});
    }

    static QDBusMessage locked(const QDBusMessage& message)
    {
        return message.createErrorReply(QStringLiteral("org.freedesktop.Secret.Error.IsLocked"),
            QStringLiteral("the collection is locked"));
    }

    QString m_connectionName;
    // Held by pointer because the connection exists only once `start` has the address, and so that
    // the destructor can drop it before disconnecting.
    std::unique_ptr<QDBusConnection> m_bus;
    std::map<QString, Prompt> m_prompts;
    std::map<QString, crypto::SecretBytes> m_sessions;
    // Raised before each use, so the first number given is 1. Refused encrypted sessions use up a
    // number as well.
    int m_lastId = 0;
};

}  // namespace veskar::test
