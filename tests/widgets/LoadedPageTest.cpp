/*
 * Runs a LoadedPage through loads whose moment of answering the test picks. A ListScreen starts a
 * load, which suspends in answer() until its Gate opens; the test looks at the waiting page, opens
 * the gate, then awaits the task and checks the phase, error text and names. The load must be
 * started before the gate is opened, because a signal emitted with nobody waiting is lost. Later
 * cases use the same pieces for language changes, retries, pulls, refresh keys and a page deleted
 * in mid-load.
 */
#include "widgets/LoadedPage.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "widgets/PlainLabel.h"
#include "widgets/PullToRefresh.h"
#include "widgets/ScrollColumn.h"

#include "support/AwaitTask.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <stdexcept>

namespace veskar {
namespace {

using Phase = LoadState::Phase;
using namespace std::chrono_literals;

// Holds the answers waiting back until the test opens it: the gate's name changing is its signal.
struct Gate {
    // Qt emits objectNameChanged just for a real change, so a letter is appended. One gate can
    // thus serve a second load: its name goes from "o" to "oo".
    void open() { signal.setObjectName(signal.objectName() + QLatin1Char('o')); }
    QObject signal;
};

// The panel's answer once the gate opens: the items, or a throw with `failure`.
QCoro::Task<QStringList> answer(Gate* gate, QStringList items, std::optional<QString> failure)
{
    const QStringList given = items;
    const std::optional<QString> thrown = failure;
    // A QCoro task runs at once up to its first suspension, so calling answer() is enough to have
    // it waiting here. The gate must outlive the wait, since the coroutine holds a bare pointer to
    // it.
    co_await qCoro(&gate->signal, &QObject::objectNameChanged);
    if (thrown) {
        throw std::runtime_error(thrown->toStdString());
    }
    co_return given;
}

// A screen's part that loads a list of names into a column, as the screens do.
struct ListScreen {
    ListScreen()
    {
        auto* content = new QLabel(QStringLiteral("names"));
        content->setMinimumHeight(900);
        column = new ScrollColumn(content);
        page = new LoadedPage(QStringLiteral("names"), column);
        // The fetch counts calls and starts no load, so a request for a load can be told from the
        // load itself, which the test starts with load().
        page->setFetch([this] { ++fetches; });
        page->setEmptyWhen([this] { return names.isEmpty(); });
        page->setKeepsContentWhileLoading(true);
        page->resize(300, 300);
        page->show();
    }
    ~ListScreen() { delete page; }

    // One fetch through the page, as a screen's fetch runs it; the gate holds the answer.
    QCoro::Task<> load(QStringList items, std::optional<QString> failure, LoadedPage::Failure quiet,
        LoadedPage::ReasonOf reasonOf)
    {
        // The page may be deleted while the load is suspended, so it is checked through a QPointer
        // before it is touched again.
        QPointer<LoadedPage> view(page);
        auto fetching = page->fetched(answer(&gate, items, failure), reasonOf, quiet);
        std::optional<QStringList> value = co_await std::move(fetching);
        // No value means that the load failed or the page went away. Leaving here keeps the former
        // names.
        if (!view || !value) {
            co_return;
        }
        // The names go in before end(), because the page then picks content or empty by asking
        // whether names is empty.
        names = *value;
        page->end();
    }

    LoadedPage* page = nullptr;
    ScrollColumn* column = nullptr;
    Gate gate;
    QStringList names;
    int fetches = 0;
};

TEST(LoadedPage, AFetchShowsItsOutcomeOnceTheAnswerComes)
{
    const QString down = QStringLiteral("down");
    const QStringList some{QStringLiteral("a"), QStringLiteral("b")};
    const auto headed = [](const std::exception_ptr& failure) -> QString {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            return QStringLiteral("heading: ") + QString::fromUtf8(e.what());
        }
        return QString();
    };
    // shownBefore is what the screen holds before the load, names what it holds afterwards. The
    // two agree in the failing rows: with a and b shown, a loud failure gives the error phase and
    // a quiet one the content phase, yet names stays a and b.
    const struct {
        const char* name;
        QStringList shownBefore;
        QStringList answered;
        std::optional<QString> failure;
        LoadedPage::Failure onFailure;
        LoadedPage::ReasonOf reasonOf;
        Phase phase;
        QString error;
        QStringList names;
    } cases[] = {
        {"names come", {}, some, std::nullopt, LoadedPage::Failure::shown, {}, Phase::content, {}, some},
        {"no names come", {}, {}, std::nullopt, LoadedPage::Failure::shown, {}, Phase::empty, {}, {}},
        {"a failure shows its own text", {}, some, down, LoadedPage::Failure::shown, {}, Phase::error, down, {}},
        {"a failure shows the screen's reason", {}, some, down, LoadedPage::Failure::shown, headed, Phase::error,
            QStringLiteral("heading: down"), {}},
        {"a failure hides the names shown", some, {}, down, LoadedPage::Failure::shown, {}, Phase::error, down, some},
        {"a quiet failure keeps the names shown", some, {}, down, LoadedPage::Failure::quietOverContent, {},
            Phase::content, {}, some},
        {"a quiet failure with nothing shown shows", {}, {}, down, LoadedPage::Failure::quietOverContent, {},
            Phase::error, down, {}},
    };
    for (const auto& c : cases) {
        ListScreen screen;
        screen.names = c.shownBefore;
        // A new page counts as loading, so end() first settles it on content or empty according to
        // shownBefore. That decides whether a quiet failure has something to fall back on.
        screen.page->end();
        auto loading = screen.load(c.answered, c.failure, c.onFailure, c.reasonOf);
        EXPECT_TRUE(screen.page->isLoading()) << c.name;
        EXPECT_EQ(screen.page->state(), Phase::loading) << c.name;
        screen.gate.open();
        awaitTask(std::move(loading));
        EXPECT_FALSE(screen.page->isLoading()) << c.name;
        EXPECT_EQ(screen.page->state(), c.phase) << c.name;
        // Outside the error phase the reason has to be empty, also after a quiet failure.
        EXPECT_EQ(screen.page->errorReason(), c.phase == Phase::error ? c.error : QString()) << c.name;
        if (c.phase == Phase::error) {
            auto* error = screen.page->findChild<PlainLabel*>(QStringLiteral("namesError"));
            ASSERT_NE(error, nullptr) << c.name;
            EXPECT_EQ(error->text(), c.error) << c.name;
        }
        EXPECT_EQ(screen.names, c.names) << c.name;
    }
}

TEST(LoadedPage, TheErrorTextIsMadeEachTimeTheViewIsShown)
{
    ListScreen screen;
    QString heading = QStringLiteral("Failed");
    // heading is captured by reference, so the later change reaches the formatter when it runs
    // again. errorReason() stays the bare "down".
    screen.page->setErrorText(
        [&heading](const QString& reason) -> QString { return heading + QStringLiteral(": ") + reason; });
    auto loading = screen.load({}, QStringLiteral("down"), LoadedPage::Failure::shown, {});
    screen.gate.open();
    awaitTask(std::move(loading));
    auto* error = screen.page->findChild<PlainLabel*>(QStringLiteral("namesError"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), QStringLiteral("Failed: down"));
    EXPECT_EQ(screen.page->errorReason(), QStringLiteral("down"));
    // A change of language shows the view again.
    heading = QStringLiteral("Échec");
    screen.page->showLoad();
    EXPECT_EQ(error->text(), QStringLiteral("Échec: down"));
}

// A failure on show when the language changes reads in the new language, its reason too.
TEST(LoadedPage, AFailureOnShowFollowsAChangeOfLanguage)
{
    ListScreen screen;
    screen.page->setErrorText([](const QString& reason) -> QString {
        return appLocalizations().accountLoadFailed() + QStringLiteral(": ") + reason;
    });
    // The reason comes from the catalogue, as a network failure's does.
    const LoadedPage::ReasonOf reasonOf = [](const std::exception_ptr&) -> QString {
        // The exception's own "down" is ignored. The expected text can follow the language just if
        // the page asks for the reason again instead of keeping the first string.
        return appLocalizations().retry();
    };
    auto loading = screen.load({}, QStringLiteral("down"), LoadedPage::Failure::shown, reasonOf);
    screen.gate.open();
    awaitTask(std::move(loading));
    auto* error = screen.page->findChild<PlainLabel*>(QStringLiteral("namesError"));
    ASSERT_NE(error, nullptr);
    const auto shownNow = []() -> QString {
        return appLocalizations().accountLoadFailed() + QStringLiteral(": ") + appLocalizations().retry();
    };
    const QString english = shownNow();
    EXPECT_EQ(error->text(), english);

    screen.page->hide();
    QEvent change(QEvent::LanguageChange);
    // The catalogue is loaded before the event is sent, because the label is checked right after
    // the page has handled it. Ending on en puts the shared language back for later tests and
    // allows the comparison with the first text.
    for (const char* locale : {"ru", "fa", "en"}) {
        AppLocalizations::load(LocaleRecord{QString::fromLatin1(locale), std::nullopt, std::nullopt});
        QCoreApplication::sendEvent(screen.page, &change);
        EXPECT_EQ(error->text(), shownNow()) << locale;
    }
    EXPECT_EQ(error->text(), english);
}

TEST(LoadedPage, RetryAndAPullRunTheFetchButAPullNotWhileALoadIsUnderWay)
{
    ListScreen screen;
    PullToRefresh* pull = screen.page->addPull(screen.column);
    pull->setRestDelay(0ms);
    // Three upward wheel notches of 120 with the column at its top make one pull. With the rest
    // delay at 0 ms, a single processEvents() is enough to finish it.
    const auto pullDown = [&screen] {
        for (int notch = 0; notch < 3; ++notch) {
            QWheelEvent event(QPointF(150, 150), screen.column->mapToGlobal(QPointF(150, 150)), QPoint(),
                QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(screen.column, &event);
        }
        QCoreApplication::processEvents();
    };
    // The page begins with a load under way: a pull asks for nothing more.
    pullDown();
    EXPECT_EQ(screen.fetches, 0);

    auto failing = screen.load({}, QStringLiteral("down"), LoadedPage::Failure::shown, {});
    screen.gate.open();
    awaitTask(std::move(failing));
    ASSERT_NE(screen.page->retryButton(), nullptr);
    screen.page->retryButton()->click();
    EXPECT_EQ(screen.fetches, 1);

    auto loading = screen.load({QStringLiteral("a")}, std::nullopt, LoadedPage::Failure::shown, {});
    screen.gate.open();
    awaitTask(std::move(loading));
    pullDown();
    EXPECT_EQ(screen.fetches, 2);
}

// The list is hidden while its failure shows; F5 and Ctrl+R retry all the same.
TEST(LoadedPage, TheRefreshKeysRetryAListShowingItsFailure)
{
    ListScreen screen;
    screen.page->addPull(screen.column);
    auto failing = screen.load({}, QStringLiteral("down"), LoadedPage::Failure::shown, {});
    screen.gate.open();
    awaitTask(std::move(failing));
    ASSERT_EQ(screen.page->state(), Phase::error);
    ASSERT_FALSE(screen.column->isVisible());
    // Qt shortcuts fire just in an active window, so the test stops here if the window cannot be
    // activated.
    screen.page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.page));
    QTest::keyClick(screen.page, Qt::Key_F5);
    EXPECT_EQ(screen.fetches, 1);
    QTest::keyClick(screen.page, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(screen.fetches, 2);
}

TEST(LoadedPage, AViewThatWentAwayWhileItLoadedGivesNothing)
{
    auto* screen = new ListScreen;
    Gate& gate = screen->gate;
    QPointer<LoadedPage> view(screen->page);
    auto fetching = screen->page->fetched(answer(&gate, {QStringLiteral("a")}, std::nullopt));
    // The page goes while answer() still waits, and the task must then end without a value.
    // Nulling the pointer keeps ~ListScreen from deleting the page twice. The screen stays until
    // the task is over, because the task waits on its gate.
    delete screen->page;
    screen->page = nullptr;
    gate.open();
    EXPECT_EQ(awaitTask(std::move(fetching)), std::nullopt);
    EXPECT_TRUE(view.isNull());
    delete screen;
}

}  // namespace
}  // namespace veskar
