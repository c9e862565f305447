#include "app/Application.h"
#include "app/HomePages.h"
#include "app/RouteNames.h"
#include "control/Scheduler.h"
#include "control/StateProviders.h"
#include "fakes/FakeSecretStore.h"
#include "pages/home/HomePage.h"
#include "pages/support/ChatComponent.h"
#include "pages/support/CreateTicketDialog.h"
#include "pages/support/CustomerServicePage.h"
#include "pages/support/NoticeCard.h"
#include "pages/support/NoticePage.h"
#include "pages/support/NoticeText.h"
#include "pages/support/TicketCard.h"
#include "pages/support/TicketDetailPage.h"
#include "pages/support/TicketListPage.h"
#include "platform/Clock.h"
#include "support/AwaitTask.h"
#include "support/DevPanelProcess.h"
#include "support/SignedInApplication.h"
#include "widgets/IconButton.h"
#include "widgets/MessageDialog.h"
#include "widgets/NamedRoutes.h"
#include "widgets/Navigator.h"
#include "widgets/PlainLabel.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

#if defined(VESKAR_STANDIN_CORE_EXECUTABLE) && defined(VESKAR_DEV_PANEL_PROGRAM)

// Real timers, on a clock the test can move ahead: the guards against repeated taps read it.
class ShiftedScheduler final : public Scheduler, public Clock {
public:
    const Clock& clock() const override { return *this; }
    QDateTime now() const override { return QDateTime::currentDateTime().addMSecs(shift); }
    TimerId start(std::chrono::milliseconds delay, std::function<void()> callback) override
    {
        return QtScheduler::instance().start(delay, std::move(callback));
    }
    void cancel(TimerId id) override { QtScheduler::instance().cancel(id); }
    bool isActive(TimerId id) const override { return QtScheduler::instance().isActive(id); }
    qint64 shift = 0;
};

// Whether a library whose file name holds `part` is mapped into this process.
bool mapsLibrary(const char* part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(part);
}

int routeCount(test::DevPanelProcess& panel, const char* route)
{
    const Json state = panel.control(QStringLiteral("/control/state"));
    return state.at("routes").value(route, 0);
}

TEST(SupportReachTest, NoticesAndTicketsOverTheDevelopmentPanel)
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    QTemporaryDir dir;
    FakeSecretStore secrets;
    // The panel's seed with a chat service named in its remote configuration.
    QFile seedFile(QStringLiteral(VESKAR_DEV_PANEL_SEED));
    ASSERT_TRUE(seedFile.open(QIODevice::ReadOnly));
    Json seed = Json::parse(seedFile.readAll().toStdString());
    seed["remoteConfig"]["crisp"] = "dev-site";
    const QString seedPath = dir.filePath(QStringLiteral("seed.json"));
    QFile written(seedPath);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write(QByteArray::fromStdString(seed.dump()));
    written.close();
    test::DevPanelProcess panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), seedPath, {});
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    // The screens run on a clock the test moves ahead (the support screens' pauses on the same
    // time), and the chats load the development panel's chat script.
    ShiftedScheduler time;
    Application::Options options =
        test::panelAppOptions(panel, dir.path(), QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE), secrets);
    options.screenClock = &time;
    options.supportScheduler = &time;
    const QString chatOrigin = panel.text("chat");
    options.chatSettings = ChatSettings{chatOrigin + QStringLiteral("/chat/crisp.js"), chatOrigin,
        chatOrigin + QStringLiteral("/chat/chatra.js"), chatOrigin, QStringLiteral("veskar_chat"),
        std::chrono::hours(1)};
    Application app(options);
    std::optional<QCoro::Task<void>> starting;
    ASSERT_TRUE(test::startsAndSignsInInEnglish(app, panel, starting));
    QWidget* window = app.window();

    // The dashboard's bell opens the notice centre with the panel's notices.
    auto* bell = test::shownChild<IconButton>(window, QStringLiteral("noticeCenterAction"));
    ASSERT_NE(bell, nullptr);
    bell->click();
    auto* notices = test::shownChild<NoticePage>(window);
    ASSERT_NE(notices, nullptr);
    ASSERT_TRUE(waitUntil([&] { return notices->cards().size() == 2; }, 20000)) << notices->bodyName().toStdString();
    QTest::mouseClick(notices->cards()[0]->heading(), Qt::LeftButton);
    ASSERT_NE(notices->cards()[0]->text(), nullptr);
    EXPECT_TRUE(notices->cards()[0]->text()->toPlainText().contains(QStringLiteral("west group")));
    EXPECT_GE(routeCount(panel, "GET /api/v1/user/notice/fetch"), 1);

    // The tickets: create one, answer it, close it; the panel sees each.
    auto listing = push(app.routes(), RouteNames::tickets);
    auto* tickets = test::shownChild<TicketListPage>(window);
    ASSERT_NE(tickets, nullptr);
    ASSERT_TRUE(waitUntil([&] { return tickets->bodyName() == QStringLiteral("list"); }, 20000));
    const int before = static_cast<int>(tickets->cards().size());
    tickets->createButton()->click();
    auto* form = test::shownChild<CreateTicketDialog>(window);
    ASSERT_NE(form, nullptr);
    form->subjectField()->setText(QStringLiteral("Support screens end to end"));
    form->messageField()->setPlainText(QStringLiteral("First message"));
    form->createButton()->click();
    ASSERT_TRUE(waitUntil([&] { return tickets->cards().size() == before + 1 && !tickets->isCreating(); }, 20000));
    EXPECT_EQ(routeCount(panel, "POST /api/v1/user/ticket/save"), 1);

    TicketCard* created = nullptr;
    for (TicketCard* card : tickets->cards()) {
        if (card->findChild<PlainLabel*>(QStringLiteral("ticketSubject"))->text() ==
            QStringLiteral("Support screens end to end")) {
            created = card;
        }
    }
    ASSERT_NE(created, nullptr);
    QTest::mouseClick(created, Qt::LeftButton, {}, QPoint(10, 10));
    auto* thread = test::shownChild<TicketDetailPage>(window);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(waitUntil([&] { return thread->bodyName() == QStringLiteral("thread"); }, 20000));
    thread->replyField()->setPlainText(QStringLiteral("A reply from the test"));
    thread->sendButton()->click();
    ASSERT_TRUE(waitUntil(
        [&] {
            const QList<PlainLabel*> messages = thread->messageLabels();
            return !messages.isEmpty() && messages.last()->text() == QStringLiteral("A reply from the test");
        },
        20000));
    EXPECT_EQ(routeCount(panel, "POST /api/v1/user/ticket/reply"), 1);

    // Past the guard of 2 s between a reply and a close.
    time.shift += 2000;
    QPointer<TicketDetailPage> open = thread;
    thread->closeButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !open || !open->isVisible(); }, 20000));
    EXPECT_EQ(routeCount(panel, "POST /api/v1/user/ticket/close"), 1);
    ASSERT_TRUE(waitUntil(
        [&] {
            for (TicketCard* card : tickets->cards()) {
                if (card->findChild<PlainLabel*>(QStringLiteral("ticketSubject"))->text() ==
                        QStringLiteral("Support screens end to end") &&
                    card->statusLabel()) {
                    return true;
                }
            }
            return false;
        },
        20000));

    // Customer service: the chat page loads the development panel's chat script. The page's
    // fallback report is put beyond the wait below, so the cover can only lift on the page's
    // report that the script has loaded. Until this first chat, nothing of the web engine or of
    // OpenGL was loaded.
    EXPECT_FALSE(mapsLibrary("libQt6WebEngine"));
    EXPECT_FALSE(mapsLibrary("libLLVM"));
    auto chatting = push(app.routes(), RouteNames::customerService);
    auto* service = test::shownChild<CustomerServicePage>(window);
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(waitUntil([&] { return service->chat() != nullptr; }, 20000)) << service->bodyName().toStdString();
    ASSERT_TRUE(waitUntil([&] { return service->chat()->loading().state() == ChatLoading::State::loaded; }, 60000))
        << service->chat()->errorPanelText().toStdString();
    EXPECT_FALSE(service->chat()->showsCover());
    EXPECT_TRUE(mapsLibrary("libQt6WebEngineCore"));
    waitUntil([] { return false; }, 500);
    EXPECT_TRUE(window->grab().save(QStringLiteral(VESKAR_APP_SCREENSHOTS "/customer-service.png")));
}

#endif

}  // namespace
}  // namespace veskar
