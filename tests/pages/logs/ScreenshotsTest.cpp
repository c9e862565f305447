/*
 * Fills the log page with 300 made-up records and saves a picture of it as a PNG, once for each
 * look in the parameter list: light, dark and Persian. Theme and language are put in place before
 * the world and the page are built, so the widgets are made under them. The records derive from
 * their index and a fixed start time, so the same rows come out on every run.
 */
#include "LogsWorld.h"
#include "l10n/AppLocalizations.h"
#include "pages/logs/LogsPage.h"
#include "widgets/CommonScaffold.h"
#include "widgets/LongListBody.h"
#include "widgets/LongListModel.h"
#include "widgets/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace veskar {
namespace {

struct Shot {
    const char* suffix;
    Brightness brightness;
    /// Persian, laid out right to left.
    bool persian = false;
};

class LogsScreenshotsTest : public ::testing::TestWithParam<Shot> { };

TEST_P(LogsScreenshotsTest, AFewHundredRecords)
{
    const Shot shot = GetParam();
    ScopedTheme scoped(Theme::make(kPurpleSeed, shot.brightness).withTokens(instantRoutes().tokens()));
    const QString suffix = QLatin1String(shot.suffix);
    const ScopedPersian language(shot.persian);
    LogsWorld w;
    auto* page = new LogsPage(w.context);
    CommonScaffold scaffold(page, QStringLiteral("Logs"));
    scaffold.resize(720, 560);
    scaffold.show();
    w.state.providers->currentPageLabel.set(PageLabel::logs);
    const QDateTime start(QDate(2026, 12, 16), QTime(9, 30, 0, 125));
    const LogLevel levels[] = {LogLevel::info, LogLevel::debug, LogLevel::warning, LogLevel::error};
    QList<Log> logs;
    for (int i = 0; i < 300; ++i) {
        // Every ninth record gets the long text, except record 0: it is also a multiple of 37, and
        // those are left without text below.
        const QString text = i % 9 == 0
            ? QStringLiteral(
                  "[TCP] 127.0.0.1:%1 --> host-%2.example.com:443 match RuleSet(proxy) using Proxy[🇭🇰 Hong Kong 01] "
                  "after a long wait for the upstream to answer")
                  .arg(50000 + i)
                  .arg(i)
            : QStringLiteral("[TCP] 127.0.0.1:%1 --> host-%2.example.com:443 using DIRECT").arg(50000 + i).arg(i);
        logs.append(
            Log(levels[i % 4], i % 37 == 0 ? std::nullopt : std::optional<QString>(text), start.addMSecs(173LL * i)));
    }
    w.addAndShow(logs);
    ASSERT_EQ(page->body().model().rowCount(), 300);
    QCoreApplication::processEvents();
    const QString path = QDir(QStringLiteral(VESKAR_LOGS_SCREENSHOTS))
                             .filePath(QStringLiteral("logs") + suffix + QStringLiteral(".png"));
    EXPECT_TRUE(scaffold.grab().save(path));
}

// The suffix loses its dash, so "-dark" gives the test name "dark": a test name may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Looks, LogsScreenshotsTest,
    ::testing::Values(Shot{"-light", Brightness::light}, Shot{"-dark", Brightness::dark},
        Shot{"-persian", Brightness::light, true}),
    [](const auto& shot) { return std::string(shot.param.suffix + 1); });

}  // namespace
}  // namespace veskar
