#pragma once

#include "platform/SecretStore.h"

#include <chrono>
#include <memory>

namespace veskar {

/// The secret store of the operating system: Credential Manager on Windows; on Linux the Secret
/// Service, or KWallet on KDE desktops, where the entries have always been kept. There is no
/// plain-text fallback. `service` groups the application's entries in the store; an operation
/// not done within `timeout` fails (the time an unlock prompt waits for the user is not counted).
/// (SystemSecretStoreLinux.cpp, SystemSecretStoreWin.cpp)
std::unique_ptr<SecretStore> systemSecretStore(QString service = QStringLiteral("Veskar"),
    std::chrono::milliseconds timeout = std::chrono::seconds(15));

}  // namespace veskar
