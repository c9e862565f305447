#include "service/hub/HelperService.h"

#include "ServiceTestSupport.h"
#include "TestCoreDigest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace veskar::service {
namespace {

using namespace veskar::service::test;

// The caller check on Linux: another program (curl, from /usr/bin) is refused even though
// it speaks the protocol perfectly: its connection is closed without an answer.
TEST(HelperServiceCaller, AProgramOutsideTheServiceFolderIsRefused)
{
    if (std::system("command -v curl >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "needs curl";
    }
    const std::unique_ptr<CoreLauncher> launcher = makeCoreLauncher();
    const HelperSettings settings{VESKAR_TEST_CORE_SHA256, true, "service_tests", true};
    HelperService service(HelperConfig::fromTexts("", "", ""), settings, *launcher, ownFolder());
    std::string failure;
    ASSERT_TRUE(service.listen(failure)) << failure;
    service.serve(1);
    const std::string command =
        "curl -s -o /dev/null -w '%{http_code}' http://127.0.0.1:" + std::to_string(service.port()) + "/ping";
    // curl writes 000 for a connection that ended before any answer.
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    char status[8] = {};
    const std::size_t n = std::fread(status, 1, sizeof status - 1, out);
    pclose(out);
    EXPECT_EQ(std::string(status, n), "000");
}

}  // namespace
}  // namespace veskar::service
