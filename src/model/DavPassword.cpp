#include "model/DavPassword.h"

#include "platform/SecretStore.h"

#include <QCryptographicHash>
#include <QLoggingCategory>

namespace veskar {

namespace {

Q_LOGGING_CATEGORY(lcDav, "veskar.model.dav")

bool storedWithPassword(const OrderedJson& stored)
{
    if (!stored.is_object()) {
        return false;
    }
    const OrderedJson* dav = json::field(stored, "dav");
    return dav && dav->is_object() && json::field(*dav, "password") != nullptr;
}

QString keyOf(const DAV& dav)
{
    return DavPassword::storeKey(dav.uri, dav.user);
}

/// What a read of a target's entry found: its password, else the older single entry's while that
/// may still exist, and whether the older entry was asked.
struct EntryRead {
    std::optional<QString> password;
    bool askedLegacy = false;
};

QCoro::Task<EntryRead> readEntryOrLegacy(SecretStore& store, QString key, bool legacyMayExist)
{
    auto reading = store.read(key);
    std::optional<QString> password = co_await std::move(reading);
    if (password || !legacyMayExist) {
        co_return EntryRead{std::move(password), false};
    }
    auto readingLegacy = store.read(DavPassword::legacyStoreKey());
    std::optional<QString> legacy = co_await std::move(readingLegacy);
    co_return EntryRead{std::move(legacy), true};
}

}  // namespace

QString DavPassword::storeKey(const QString& uri, const QString& user)
{
    // A digest: addresses and user names may hold any character, and no pair may share a key.
    const QByteArray identity = uri.toUtf8() + '\0' + user.toUtf8();
    return QStringLiteral("webdav-password-") +
        QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(32));
}

DavPassword::DavPassword(SecretStore& store) : m_store(store)
{ }

QCoro::Task<Config> DavPassword::load(Config config, const OrderedJson& stored)
{
    if (!config.dav) {
        co_return config;
    }
    const QString key = keyOf(*config.dav);
    m_currentKey = key;
    if (storedWithPassword(stored)) {
        co_return config;
    }
    QString password;
    try {
        auto reading = readEntryOrLegacy(m_store, key, m_legacyMayExist);
        const EntryRead found = co_await std::move(reading);
        if (found.askedLegacy) {
            m_legacyMayExist = found.password.has_value();
        }
        password = found.password.value_or(QString());
        m_unreadable.erase(key);
    } catch (const std::exception& e) {
        m_unreadable.insert(key);
        qCWarning(lcDav) << "the WebDAV password could not be read from the secret store:" << e.what();
    }
    config.dav->password = password;
    co_return config;
}

Config DavPassword::loadInBackground(Config config, const OrderedJson& stored, Found found)
{
    if (!config.dav) {
        return config;
    }
    const QString key = keyOf(*config.dav);
    m_currentKey = key;
    if (storedWithPassword(stored)) {
        return config;
    }
    config.dav->password.clear();
    m_unreadable.insert(key);
    m_awaited = key;
    readInBackground(key, std::move(found));
    return config;
}

QCoro::Task<void> DavPassword::readInBackground(QString key, Found deliver)
{
    const std::weak_ptr<bool> alive = m_alive;
    SecretStore& store = m_store;
    const bool legacyMayExist = m_legacyMayExist;
    EntryRead found;
    try {
        auto reading = readEntryOrLegacy(store, key, legacyMayExist);
        found = co_await std::move(reading);
    } catch (const std::exception& e) {
        // The entry stays unreadable: a later save keeps it.
        qCWarning(lcDav) << "the WebDAV password could not be read from the secret store:" << e.what();
        co_return;
    }
    if (alive.expired() || m_awaited != key) {
        co_return;
    }
    m_awaited.reset();
    if (found.askedLegacy) {
        m_legacyMayExist = found.password.has_value();
    }
    m_unreadable.erase(key);
    deliver(key, found.password.value_or(QString()));
}

QCoro::Task<void> DavPassword::removeLegacyInBackground()
{
    if (m_removingLegacy) {
        co_return;
    }
    m_removingLegacy = true;
    const std::weak_ptr<bool> alive = m_alive;
    SecretStore& store = m_store;
    bool removed = false;
    try {
        auto removing = store.remove(legacyStoreKey());
        co_await std::move(removing);
        removed = true;
    } catch (const std::exception& e) {
        // Tried again at the next save.
        qCWarning(lcDav) << "the older WebDAV password entry could not be removed from the secret store:" << e.what();
    }
    if (alive.expired()) {
        co_return;
    }
    m_removingLegacy = false;
    if (removed) {
        m_legacyMayExist = false;
    }
}

QCoro::Task<bool> DavPassword::save(const Config& config)
{
    const std::optional<QString> key = config.dav ? std::optional<QString>(keyOf(*config.dav)) : std::nullopt;
    try {
        if (m_currentKey && m_currentKey != key) {
            // A background read of the old target's entry is no longer wanted.
            m_awaited.reset();
            co_await m_store.remove(*m_currentKey);
            m_unreadable.erase(*m_currentKey);
        }
        m_currentKey = key;
        // Whether the store now holds what the configuration says; until then an entry that
        // could not be read (and the older single entry) may hold the only copy of a password.
        bool settled = true;
        if (key && !config.dav->password.isEmpty()) {
            // What the store answers later for this entry is older than what is written now.
            m_awaited.reset();
            co_await m_store.write(*key, config.dav->password);
            m_unreadable.erase(*key);
        } else if (key && !m_unreadable.contains(*key)) {
            co_await m_store.remove(*key);
        } else if (key) {
            settled = false;
        }
        if (settled && m_legacyMayExist && !key) {
            // Without a target nothing moves into the older entry's place: it is only removed,
            // and the save does not wait for that (the store may be slow, or absent at first).
            removeLegacyInBackground();
        } else if (settled && m_legacyMayExist) {
            co_await m_store.remove(legacyStoreKey());
            m_legacyMayExist = false;
        }
    } catch (const std::exception& e) {
        qCWarning(lcDav) << "the WebDAV password could not be written to the secret store:" << e.what();
        co_return false;
    }
    co_return true;
}

}  // namespace veskar
