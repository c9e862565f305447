/*
 * Supplies the secret store for Windows, a QtKeychain store given the service name and timeout.
 */
#include "platform/SystemSecretStore.h"

#include "platform/SecretStoreQtKeychain.h"

namespace veskar {

std::unique_ptr<SecretStore> systemSecretStore(QString service, std::chrono::milliseconds timeout)
{
    // Credential Manager.
    return std::make_unique<SecretStoreQtKeychain>(std::move(service), timeout);
}

}  // namespace veskar
