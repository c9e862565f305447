/*
 * Forwards each operation to the store that systemStore supplies at construction, so that store's
 * results and failures reach the caller unchanged.
 */
#include "platform/SecretStoreKeychain.h"

namespace veskar {

SecretStoreKeychain::SecretStoreKeychain(QString service, std::chrono::milliseconds timeout)
    : m_store(systemStore(std::move(service), timeout))
{ }

SecretStoreKeychain::~SecretStoreKeychain() = default;

QCoro::Task<std::optional<QString>> SecretStoreKeychain::read(QString key)
{
    // Returns the inner task directly instead of awaiting it, so no second coroutine is created.
    return m_store->read(std::move(key));
}

QCoro::Task<void> SecretStoreKeychain::write(QString key, QString secret)
{
    return m_store->write(std::move(key), std::move(secret));
}

QCoro::Task<void> SecretStoreKeychain::remove(QString key)
{
    return m_store->remove(std::move(key));
}

}  // namespace veskar
