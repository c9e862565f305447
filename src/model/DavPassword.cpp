#include "model/DavPassword.h"

#include "platform/SecretStore.h"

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

}  // namespace

DavPassword::DavPassword(SecretStore& store)
    : m_store(store)
{
}

QCoro::Task<Config> DavPassword::load(Config config, const OrderedJson& stored)
{
    if (!config.dav || storedWithPassword(stored)) {
        co_return config;
    }
    QString password;
    try {
        password = (co_await m_store.read(storeKey())).value_or(QString());
    } catch (const std::exception& e) {
        qCWarning(lcDav) << "the WebDAV password could not be read from the secret store:" << e.what();
    }
    config.dav->password = password;
    co_return config;
}

QCoro::Task<bool> DavPassword::save(const Config& config)
{
    try {
        if (!config.dav) {
            co_await m_store.remove(storeKey());
        } else if (!config.dav->password.isEmpty()) {
            co_await m_store.write(storeKey(), config.dav->password);
        }
        // An empty password leaves the store as it is: it is also what a store that could not
        // be read at load time gives, and saving must not wipe the stored secret then.
    } catch (const std::exception& e) {
        qCWarning(lcDav) << "the WebDAV password could not be written to the secret store:" << e.what();
        co_return false;
    }
    co_return true;
}

}  // namespace veskar
