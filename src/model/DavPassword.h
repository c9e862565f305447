#pragma once

#include "model/Config.h"

#include <QCoro/QCoroTask>

namespace veskar {

class SecretStore;

/// Keeps the WebDAV password in the secret store and out of every JSON text: puts it back into
/// the configuration after loading and writes it to the store when the configuration is saved.
class DavPassword {
public:
    /// The entry of the secret store that holds the password.
    static QString storeKey() { return QStringLiteral("webdav-password"); }

    explicit DavPassword(SecretStore& store);

    /// Completes a configuration read from `stored`: when the stored `dav` object carried a
    /// `password` (older data), that one is kept and moves to the store at the next save;
    /// otherwise the password comes from the store, empty when the store has none or cannot be
    /// read.
    QCoro::Task<Config> load(Config config, const OrderedJson& stored);

    /// Writes the current password to the store, or removes the entry when there is no WebDAV
    /// target; an empty password leaves the store unchanged. Gives false when the store could
    /// not be written; the password is then not kept anywhere else.
    QCoro::Task<bool> save(const Config& config);

private:
    SecretStore& m_store;
};

}  // namespace veskar
