#include "platform/SystemSecretStore.h"

#include "platform/SecretStoreQtKeychain.h"
#include "platform/linux/CurrentDesktop.h"
#include "platform/linux/SecretServiceStore.h"

namespace veskar {

std::unique_ptr<SecretStore> systemSecretStore(QString service, std::chrono::milliseconds timeout)
{
    // On KDE's desktops qtkeychain keeps the entries in KWallet, not in the Secret Service; they
    // stay readable only through it. Elsewhere the Secret Service is spoken directly, which
    // keeps GLib's D-Bus stack (and its threads) out of the program.
    if (CurrentDesktop::isKde(qgetenv("XDG_CURRENT_DESKTOP"))) {
        return std::make_unique<SecretStoreQtKeychain>(std::move(service), timeout);
    }
    return std::make_unique<SecretServiceStore>(std::move(service), timeout);
}

}  // namespace veskar
