/*
 * Drives the logs page as a user would, through chips, search, export button, resizing and
 * scrolling, over a store whose clock and frames the test controls. Records go in through the
 * world, which advances the clock and draws one frame, and the tests then read the rows from the
 * list model. Effects that arrive through the event loop are awaited with a condition or given
 * rounds of events.
 */
#include "pages/logs/LogsPage.h"
#include "LogsWorld.h"
#include "pages/logs/LogsRules.h"
#include "support/AwaitTask.h"
#include "widgets/CommonChip.h"
#include "widgets/CommonScaffold.h"
#include "widgets/IconButton.h"
#include "widgets/LongListBody.h"
#include "widgets/LongListDelegate.h"
#include "widgets/LongListModel.h"
#include "widgets/LongListView.h"
#include "widgets/NullStatus.h"

#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Titles in model order, top row first, including rows scrolled out of sight.
QStringList shownTitles(const LongListBody& body)
{
    QStringList titles;
    for (const LongListRow& row : body.model().rows()) {
        titles.append(row.title);
    }
    return titles;
}

// Clicks the first chip of a row. Chips are not widgets of their own, so their place comes from
// the delegate's geometry for the row's rectangle, and the click goes to the viewport. The layout
// is forced first because visualRect needs it, and the row has to be in sight for the click to
// land.
void pressChip(LongListView& view, int row)
{
    view.doItemsLayout();
    const QRect rect = view.visualRect(view.listModel().index(row));
    const LongListDelegate::Geometry g = view.rowDelegate().geometry(rect, view.listModel().row(row));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, g.chips.value(0).center().toPoint());
}

// The logs view as the current page of a scaffold.
struct Shown {
    // Members are initialised in declaration order, and the scaffold takes the page, so page must
    // stay declared before scaffold. The page attaches its search once logs is the current label;
    // waiting for that lets tests use the scaffold at once.
    explicit Shown(LogsWorld& world) : page(new LogsPage(world.context)), scaffold(page, QStringLiteral("Logs"))
    {
        scaffold.resize(480, 640);
        scaffold.show();
        world.state.providers->currentPageLabel.set(PageLabel::logs);
        waitUntil([this] { return scaffold.hasSearch(); });
    }
    LogsPage* page;
    CommonScaffold scaffold;
};

TEST(LogsPage, TwoLevelChipsShowNothingAndRemovingOneShowsTheOther)
{
    LogsWorld w;
    Shown shown(w);
    EXPECT_TRUE(shown.page->body().showsEmpty());
    EXPECT_EQ(shown.page->body().emptyStatus().label(), QStringLiteral("No logs"));
    // Newest first, so the error record added last is row 0 and the info record is row 1.
    w.addAndShow({Log(LogLevel::info, QStringLiteral("dialled")), Log(LogLevel::error, QStringLiteral("refused"))});
    EXPECT_EQ(shownTitles(shown.page->body()), (QStringList{QStringLiteral("refused"), QStringLiteral("dialled")}));

    pressChip(shown.page->body().view(), 1);  // the info record's level
    EXPECT_TRUE(waitUntil([&] { return shownTitles(shown.page->body()) == QStringList{QStringLiteral("dialled")}; }));
    // Both levels are now chosen, and a record has just one, so none matches. Taking info away
    // leaves error alone, which brings back the refused record.
    shown.scaffold.addKeyword(QStringLiteral("error"));  // as an error record's chip does
    EXPECT_TRUE(waitUntil([&] { return shown.page->body().showsEmpty(); }));
    shown.scaffold.deleteKeyword(QStringLiteral("info"));
    EXPECT_TRUE(waitUntil([&] { return shownTitles(shown.page->body()) == QStringList{QStringLiteral("refused")}; }));
}

TEST(LogsPage, AFloodTakenWindowByWindowShowsWhatTheWholeListWouldAndOnlyAddsAndDropsRows)
{
    // Unfiltered, and narrowed by a level and a text, with more records than the list holds
    // arriving over the windows (and once more in one window than it holds).
    struct Case {
        const char* name;
        QStringList keywords;
        QString query;
    } cases[] = {{"everything", {}, {}}, {"warnings", {QStringLiteral("warning")}, {}},
        {"text", {}, QStringLiteral("7")}};
    const LogLevel levels[] = {LogLevel::info, LogLevel::warning, LogLevel::debug};
    for (const Case& c : cases) {
        LogsWorld w;
        Shown shown(w);
        for (const QString& keyword : c.keywords) {
            shown.scaffold.addKeyword(keyword);
        }
        shown.page->onSearch()(c.query);
        LongListModel& model = shown.page->body().model();
        int reorders = 0;
        // Connected after the filter is set, so only the floods are counted. Rows that are
        // inserted or removed have signals of their own; layoutChanged would mean that existing
        // rows were rearranged.
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, [&reorders] { ++reorders; });
        // Runs on across the windows, so texts stay unique and the levels keep rotating: the
        // second window starts with record 5, and 5 % 3 = 2 makes it a debug record.
        int serial = 0;
        for (const int count : {5, 300, 700, 1200, 40, 999}) {
            QList<Log> logs;
            for (int i = 0; i < count; ++i, ++serial) {
                logs.append(Log(levels[serial % 3], QStringLiteral("record %1").arg(serial)));
            }
            w.addAndShow(logs);
            // The expected rows are computed afresh from the whole state after each window, so an
            // error in the step by step update shows at the window that caused it.
            EXPECT_EQ(model.rows(), LogsRules::view(shown.page->state()).rows) << c.name << " after " << count;
        }
        EXPECT_EQ(reorders, 0) << c.name;
    }
}

TEST(LogsPage, ExportShowsItsMessageOnlyWhenSaved)
{
    struct Case {
        const char* name;
        bool saved;
        QStringList messages;
    } cases[] = {
        {"saved", true, {QStringLiteral("tip: Export Success")}},
        {"cancelled", false, {}},
    };
    for (const Case& c : cases) {
        LogsWorld w;
        w.actions.saved = c.saved;
        Shown shown(w);
        auto* button = shown.scaffold.findChild<IconButton*>(QStringLiteral("exportLogs"));
        ASSERT_NE(button, nullptr) << c.name;
        QTest::mouseClick(button, Qt::LeftButton);
        // Waits for the loading state to end as well as for the call, since the cancelled case
        // expects no message and would otherwise be checked too early.
        ASSERT_TRUE(waitUntil([&] { return w.actions.exports == 1 && !shown.scaffold.isLoading(); })) << c.name;
        EXPECT_EQ(w.messages(), c.messages) << c.name;
    }
}

TEST(LogsPage, AWidthChangeMeasuresTheRowsAgain)
{
    LogsWorld w;
    Shown shown(w);
    QList<Log> logs;
    for (int i = 0; i < 5; ++i) {
        logs.append(Log(LogLevel::info,
            QStringLiteral("a record whose text wraps over more than one line when narrow %1").arg(i)));
    }
    w.addAndShow(logs);
    LongListView& view = shown.page->body().view();
    QCoreApplication::processEvents();
    // Repaint paints at once instead of queuing a request, so the count read next includes this
    // paint.
    view.viewport()->repaint();
    const LongListDelegate& delegate = view.rowDelegate();
    const int before = delegate.measurements();
    // Without any measurement so far, the unchanged count below would prove nothing.
    ASSERT_GT(before, 0);
    view.viewport()->repaint();
    EXPECT_EQ(delegate.measurements(), before) << "kept while the width stays";
    shown.scaffold.resize(300, 640);
    QCoreApplication::processEvents();
    view.viewport()->repaint();
    EXPECT_GT(delegate.measurements(), before);
}

TEST(LogsPage, OpensWhereTheLastViewWasLeft)
{
    LogsWorld w;
    QList<Log> logs;
    for (int i = 0; i < 200; ++i) {
        logs.append(Log(LogLevel::info, QStringLiteral("record %1").arg(i)));
    }
    w.addAndShow(logs);
    // The key of the row at the top edge of the viewport. Keys belong to records, so they can be
    // compared between two separately built views.
    const auto firstInSight = [](LogsPage& page) {
        LongListView& view = page.body().view();
        return page.body().model().row(view.indexAt(QPoint(view.viewport()->width() / 2, 0)).row()).key;
    };
    const auto open = [&w] {
        auto shown = std::make_unique<Shown>(w);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return shown;
    };
    // Each view is destroyed at the end of its scope before the next one opens, so the position
    // has to outlive the page that left it.
    QString left;
    {
        auto shown = open();
        EXPECT_EQ(shown->page->body().view().verticalScrollBar()->value(), 0) << "the newest end at first";
        LongListView& view = shown->page->body().view();
        // With 200 records listed newest first, row 80 is record 199 - 80 = 119, well away from
        // both ends.
        view.scrollTo(view.model()->index(80, 0), QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        left = firstInSight(*shown->page);
    }
    {
        auto shown = open();
        EXPECT_EQ(firstInSight(*shown->page), left);
        // Left at the oldest end, it opens at the newest end.
        shown->page->body().view().scrollToBottom();
        QCoreApplication::processEvents();
    }
    auto shown = open();
    EXPECT_EQ(shown->page->body().view().verticalScrollBar()->value(), 0);
}

TEST(LogsPage, NotTheCurrentPageItAttachesNothing)
{
    LogsWorld w;
    // Unlike in Shown, the current label is not set to logs and the page sits inside a plain
    // widget, so the scaffold must get neither search nor export button from it.
    auto* page = new LogsPage(w.context);
    // One page among others in the scaffold's body, as the home navigation holds its pages.
    auto* pages = new QWidget;
    (new QVBoxLayout(pages))->addWidget(page);
    CommonScaffold scaffold(pages, QStringLiteral("Logs"));
    scaffold.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(scaffold.hasSearch());
    EXPECT_EQ(scaffold.findChild<IconButton*>(QStringLiteral("exportLogs")), nullptr);
}

}  // namespace
}  // namespace veskar
