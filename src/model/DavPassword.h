#pragma once

#include "model/Config.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace veskar {

class SecretStore;

/// Keeps the WebDAV password in the secret store and out of every JSON text: puts it back into
/// the configuration after loading and writes it to the store when the configuration is saved.
/// The secret belongs to one server address and user, so it never follows the target to
/// another server, and it is kept only for the configured target.
class DavPassword {
public:
    /// The entry of the secret store that holds the password for this server and user.
    static QString storeKey(const QString& uri, const QString& user);
    /// The one entry older versions kept for whatever target was configured; it moves to the
    /// target's own entry at the next save.
    static QString legacyStoreKey() { return QStringLiteral("webdav-password"); }

    explicit DavPassword(SecretStore& store);

    /// Completes a configuration read from `stored`: when the stored `dav` object carried a
    /// `password` (older data), that one is kept and moves to the store at the next save;
    /// otherwise the password comes from the target's entry (or the older single entry), empty
    /// when the store has none or cannot be read.
    QCoro::Task<Config> load(Config config, const OrderedJson& stored);

    /// The stored password of the entry `key`, once the secret store has answered.
    using Found = std::function<void(const QString& key, const QString& password)>;
    /// `load` without waiting for the secret store: the configuration comes back at once without
    /// the password, and `found` gets it when the store answers. Until then the target's entry
    /// counts as unreadable, so a save with an empty password keeps it. Nothing is delivered when
    /// the store fails, once the target's entry has been written or removed meanwhile, or after
    /// this object is gone.
    Config loadInBackground(Config config, const OrderedJson& stored, Found found);

    /// Writes the current password to the target's entry, or removes that entry when the
    /// password is empty: the user cleared it. Only a target whose entry could not be read at
    /// load time keeps its entry on an empty password (the store was unavailable, not cleared).
    /// The entry of a target that was replaced or removed is deleted. Gives false when the
    /// store could not be written; the password is then not kept anywhere else. Without a
    /// target, the older single entry is removed without the save waiting for it.
    QCoro::Task<bool> save(const Config& config);

private:
    QCoro::Task<void> readInBackground(QString key, Found deliver);
    QCoro::Task<void> removeLegacyInBackground();

    SecretStore& m_store;
    /// The target whose entry the store holds, as loaded or last saved.
    std::optional<QString> m_currentKey;
    /// Entries that could not be read at load time.
    std::set<QString> m_unreadable;
    bool m_legacyMayExist = true;
    bool m_removingLegacy = false;
    /// The entry whose background read is still to be delivered.
    std::optional<QString> m_awaited;
    /// Gone with this object: a background read that ends later touches nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace veskar
