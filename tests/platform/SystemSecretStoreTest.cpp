#include "platform/SystemSecretStore.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Without a reachable secret service the store must report a failure (an error or no answer in
// time): an unreadable store is never taken for an empty one, and a secret is never written
// anywhere else.
TEST(SystemSecretStore, UnavailableStoreFailsInsteadOfFallingBack)
{
    // The session bus is put back afterwards: the program's other tests share this process.
    const QByteArray savedBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const bool busWasSet = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/veskar-test-bus");

    {
        const std::unique_ptr<SecretStore> store =
            systemSecretStore(QStringLiteral("VeskarTest"), std::chrono::milliseconds(300));
        EXPECT_THROW(awaitTask(store->read(QStringLiteral("k"))), std::runtime_error);
        EXPECT_THROW(awaitTask(store->write(QStringLiteral("k"), QStringLiteral("secret"))), std::runtime_error);
    }
    if (busWasSet) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", savedBus);
    } else {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
}

}  // namespace
}  // namespace veskar
