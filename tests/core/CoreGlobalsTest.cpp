/*
 * Checks the life of the process-wide core facade: without an environment it cannot be made, and
 * with one the first request for it builds both the facade and its service. Both stay reachable
 * until they are released.
 */
#include "core/CoreGlobals.h"

#include "core/AppPath.h"
#include "core/ClashCore.h"
#include "core/ClashService.h"

#include "fakes/AwaitTask.h"
#include "fakes/FakeCoreHost.h"
#include "fakes/FakeCorePeer.h"
#include "fakes/FakeHelperAccess.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace veskar {
namespace {

TEST(CoreGlobals, FacadeIsCreatedOnFirstUseWithTheTransportItDrives)
{
    // The globals outlive a test, so the starting state is set here instead of assumed.
    releaseClashCore();
    setCoreEnvironment(nullptr, nullptr);
    EXPECT_EQ(clashService(), nullptr);
    EXPECT_THROW(clashCore(), std::logic_error);
    EXPECT_EQ(clashService(), nullptr);

    FakeCoreHost host;
    FakeHelperAccess helper;
    setCoreEnvironment(&host, &helper);
    ClashCore& core = clashCore();
    ASSERT_NE(clashService(), nullptr);
    EXPECT_EQ(&core.clashInterface(), clashService());
    EXPECT_EQ(&clashCore(), &core);
    EXPECT_TRUE(awaitTask(core.preload()));
    // Creation starts the core at once, through the helper here, with the server's port.
    ASSERT_TRUE(FakeCorePeer::waitUntil([&] { return !helper.starts.isEmpty() && !clashService()->isStarting(); }));
    EXPECT_EQ(helper.starts,
        QStringList{appPath().corePath() + QLatin1Char(' ') + QString::number(clashService()->serverPort())});

    // Shutdown is awaited before the release, and the environment is cleared last, because the
    // globals were given pointers to the two local fakes.
    awaitTask(core.shutdown());
    releaseClashCore();
    EXPECT_EQ(clashService(), nullptr);
    setCoreEnvironment(nullptr, nullptr);
}

}  // namespace
}  // namespace veskar
