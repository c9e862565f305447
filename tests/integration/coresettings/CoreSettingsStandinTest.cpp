// The core settings pages over the controller and the real stand-in core process: a changed
// mixed port moves the core's listener, and the log level and DNS mode chosen on the pages are
// what the core reports it applied.
#include "fakes/FakeScreenServices.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "pages/settings/core/CoreGroupPage.h"
#include "pages/settings/core/CoreSettingRow.h"
#include "pages/settings/core/CoreSettingsContext.h"
#include "proxycore/ClashManager.h"
#include "proxycore/ClashMessage.h"
#include "support/StandinControllerFixture.h"
#include "widgets/ListItem.h"
#include "widgets/ListItemHost.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace std::chrono_literals;

/// Answers the rows' dialogs with fixed values.
class AnsweringHost : public ListItemHost {
public:
    // Empty until a test sets it, and never cleared after being read, so each later dialog of the
    // same kind gets the same answer until the test replaces it.
    std::optional<QString> input;
    std::optional<QVariant> option;
    QCoro::Task<std::optional<QString>> showInputDialog(InputRequest) override
    {
        // Nothing is awaited here and the request is ignored, so the row has its answer without a
        // real dialog or a nested event loop.
        co_return std::optional<QString>(input);
    }
    QCoro::Task<std::optional<QVariant>> showOptionsDialog(OptionsRequest) override
    {
        co_return std::optional<QVariant>(option);
    }
    ViewMode viewMode() const override { return ViewMode::desktop; }
    void openContainer(QWidget*, const PageRequest&) override { }
    void showExtendPage(const PageRequest&) override { }
};

// Adds the settings pages' surroundings to the running controller. Text from the core's coreEvent
// signal is pushed into messages, which the mounted relay is built on, and logged() then looks for
// the result in the log provider.
class CoreSettingsStandinTest : public StandinControllerFixture {
protected:
    void SetUp() override
    {
        AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
        start();
        addProfile();
        awaitTask(controller->init());
        // A fatal failure here leaves SetUp at once. The test body is then skipped but TearDown
        // still runs, with relay and context still null.
        ASSERT_TRUE(status->value().ready) << status->value().error.value_or(QString());
        messages = std::make_unique<ClashMessage>(scheduler.clock());
        // messages is the connection's context object, so the lambda can't be called once messages
        // has been destroyed.
        QObject::connect(service.get(), &ClashService::coreEvent, messages.get(),
            [this](const std::string& text) { messages->push(text); });
        relay = std::make_unique<ClashManager>(*core, *messages, *controller);
        controller->mountEventRelay(*relay);
        context = std::make_unique<CoreSettingsContext>(CoreSettingsContext{screens, *providers,
            CoreSettingsDefaults{mixedPort, QStringLiteral("127.0.0.1:0")}, &host});
    }
    void TearDown() override
    {
        // Null when SetUp stopped early. The relay is unmounted before the base class takes down
        // what it was built on.
        if (relay) {
            relay->unmount();
        }
        StandinControllerFixture::TearDown();
    }

    void tap(CoreGroupPage& page, const char* row)
    {
        CoreSettingRow* found = page.row(QString::fromLatin1(row));
        // The assertion returns from this helper only, so the calling test goes on after a missing
        // row, with the failure recorded.
        ASSERT_NE(found, nullptr) << row;
        found->item()->activate();
    }

    static bool open(quint16 port)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        // Blocks for at most half a second. False covers a refused connection as well as one that
        // timed out, and the socket closes on return.
        return socket.waitForConnected(500);
    }

    // Scans the whole list for a substring, so a hit says the line was logged at some point, not
    // that it is the latest. A record without a payload counts as empty text.
    bool logged(const QString& text) const
    {
        const FixedList<Log>& logs = providers->logs.value();
        for (int i = 0; i < logs.size(); ++i) {
            if (logs[i].payload().value_or(QString()).contains(text)) {
                return true;
            }
        }
        return false;
    }

    // Members are destroyed in reverse order, so context goes before the screens and host it was
    // given, and relay before messages.
    AnsweringHost host;
    std::unique_ptr<ClashMessage> messages;
    std::unique_ptr<ClashManager> relay;
    FakeScreenServices screens;
    std::unique_ptr<CoreSettingsContext> context;
};

TEST_F(CoreSettingsStandinTest, AChangedMixedPortMovesTheListenerWithinASecond)
{
    awaitTask(controller->updateStatus(true));
    // Shows that the old port really was listening; without this, the closed check at the end
    // could pass for a listener that never opened.
    ASSERT_TRUE(open(mixedPort));
    const quint16 next = freeLoopbackPort();
    CoreGroupPage general(CoreSettingsRules::Page::general, *context);
    host.input = QString::number(next);
    // Read before the tap, so the measured second includes any delay between the page's change and
    // the core's update.
    const qint64 changed = scheduler.clock().nowMs();
    tap(general, "mixedPort");
    EXPECT_TRUE(screens.messages.isEmpty()) << screens.messages.value(0).second.toStdString();
    ASSERT_TRUE(runUntil([&] { return open(next); }, 100ms, 10));
    EXPECT_LE(scheduler.clock().nowMs() - changed, 1000);
    // The listener has to move: a core that opened the new port and kept the old one would fail
    // here.
    EXPECT_FALSE(open(mixedPort));
    awaitTask(controller->updateStatus(false));
}

TEST_F(CoreSettingsStandinTest, TheLogLevelAndDnsModeChosenAreWhatTheCoreApplies)
{
    // Switched on before any tap, because the checks below read what the core applied from the log
    // records.
    providers->appSetting.update([](AppSettingProps s) -> std::optional<AppSettingProps> {
        s.openLogs = true;
        return s;
    });
    CoreGroupPage general(CoreSettingsRules::Page::general, *context);
    CoreGroupPage dns(CoreSettingsRules::Page::dns, *context);
    // Three changes within the debounce: one update carrying them all.
    tap(dns, "overrideDns");
    // Has to be set before the tap, which takes whatever the host holds at that moment. The page's
    // value is redirHost, while the core reports it as redir-host.
    host.option = QVariant(QStringLiteral("redirHost"));
    tap(dns, "dnsMode");
    host.option = QVariant(QStringLiteral("debug"));
    tap(general, "logLevel");
    ASSERT_TRUE(runUntil([&] { return logged(QStringLiteral("log level debug")); }, 100ms, 30));
    // Needs no wait of its own: the DNS mode travels in the same update as the log level that has
    // just been seen.
    EXPECT_TRUE(logged(QStringLiteral("DNS mode redir-host")));

    host.option = QVariant(QStringLiteral("normal"));
    tap(dns, "dnsMode");
    ASSERT_TRUE(runUntil([&] { return logged(QStringLiteral("DNS mode normal")); }, 100ms, 30));
}

}  // namespace
}  // namespace veskar
