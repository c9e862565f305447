/*
 * Runs the start-up update check against a stub server that answers by path with a newer release,
 * the same release or a page that is not JSON. The address travels through a remote configuration
 * into the panel's update source, and a recording prompt object collects whatever the check shows.
 * Each case then compares the number of prompts and of requests.
 */
#include "control/UpdateCheck.h"
#include "control/UpdatePrompts.h"
#include "fakes/StubHttpServer.h"
#include "panel/PanelUpdateSource.h"
#include "panel/ReleaseClient.h"
#include "panel/RemoteConfigRepository.h"
#include "support/AwaitTask.h"
#include "support/StateFixture.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Records what the check shows; every dialog is dismissed.
class RecordingPrompts final : public UpdatePrompts {
public:
    QCoro::Task<std::optional<bool>> showMessage(const QString& title, const QString&, bool, const QString&) override
    {
        titles << title;
        co_return std::nullopt;
    }
    // Goes into the same list as the dialog titles, so a snackbar counts as something shown and
    // fails the quiet cases.
    void showSnackbar(const QString& text, std::chrono::milliseconds) override { titles << text; }
    bool openExternal(const QUrl&) override { return false; }

    QStringList titles;
};

struct ReleaseCase {
    const char* name;
    // Matched exactly by the stub; "/page" matches neither release and falls through to the HTML
    // reply.
    const char* path;
    bool shown;
};

class StartUpUpdateCheckTest : public ::testing::TestWithParam<ReleaseCase> { };

// The start-up check over the configured update address, against a release document on a
// loopback port: only a newer release is shown.
TEST_P(StartUpUpdateCheckTest, OnlyANewerReleaseIsShown)
{
    StubHttpServer updates([](const StubRequest& r) {
        if (r.path == "/newer") {
            return StubReply::json(200, Json::parse(R"({"version":"1.3.0","body":"- faster"})"));
        }
        if (r.path == "/same") {
            // The leading "v" must not make 1.2.3 look different from the application's own
            // version.
            return StubReply::json(200, Json::parse(R"({"version":"v1.2.3"})"));
        }
        // The status is still 200, so the check has to cope with the unreadable body itself, not
        // with an HTTP error.
        return StubReply{200, {{"Content-Type", "text/html"}}, "<html>Maintenance</html>", StubReply::Mode::respond};
    });
    StateFixture f;  // the application's version is 1.2.3
    RemoteConfigRepository configs;
    ReleaseClient releases;
    const QString address = updates.origin() + QString::fromLatin1(GetParam().path);
    PanelUpdateSource source(
        configs,
        [address] {
            RemoteConfig config;
            config.updateUrl = address;
            return std::optional(config);
        },
        releases);
    RecordingPrompts prompts;
    UpdateCheck check(f.state, source, prompts, nullptr);
    awaitTask(check.autoCheckUpdate());
    EXPECT_EQ(prompts.titles.size(), GetParam().shown ? 1 : 0) << prompts.titles.join(u'|').toStdString();
    // One request in each case shows that a quiet result came from reading the reply, not from
    // never asking.
    EXPECT_EQ(updates.requests.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Releases, StartUpUpdateCheckTest,
    ::testing::Values(ReleaseCase{"newer", "/newer", true}, ReleaseCase{"same", "/same", false},
        ReleaseCase{"unreadable", "/page", false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace veskar
