/*
 * Drives the connections and requests views as whole widgets inside a CommonScaffold, over the
 * fake core, clock and frames of ConnectionsWorld. Input goes in as mouse clicks, search calls,
 * scripted core replies and provider changes; the outcome is read back from the row model and from
 * the commands the fake core recorded. Time passes when a test advances the scheduler, and frame
 * work runs when it draws a frame, so the usual step is to advance first and draw second. Results
 * that settle later, such as replies and the scaffold's search, are polled with waitUntil.
 */
#include "pages/connections/ConnectionsPage.h"
#include "ConnectionsWorld.h"
#include "l10n/AppLocalizations.h"
#include "pages/connections/ConnectionsRules.h"
#include "pages/connections/RequestsPage.h"
#include "support/AwaitTask.h"
#include "widgets/CommonScaffold.h"
#include "widgets/IconButton.h"
#include "widgets/LongListBody.h"
#include "widgets/LongListModel.h"
#include "widgets/LongListView.h"
#include "widgets/NullStatus.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace std::chrono_literals;

const QString kNodeA = QStringLiteral("NodeA");
const QString kNodeB = QStringLiteral("NodeB");
const QString kProxy = QStringLiteral("Proxy");

// All three share the Proxy chip, b and c share NodeB, and NodeA belongs to a alone. Filtering by
// NodeB therefore leaves exactly two rows, while a search for one host leaves one.
QList<Connection> threeConnections()
{
    return {connectionOf(QStringLiteral("a"), QStringLiteral("a.example"), {kProxy, kNodeA}),
        connectionOf(QStringLiteral("b"), QStringLiteral("b.example"), {kProxy, kNodeB}),
        connectionOf(QStringLiteral("c"), QStringLiteral("c.example"), {kProxy, kNodeB})};
}

// Reads the keys from the model in row order, so one comparison covers the filter and the order
// together. A row's key is the id of its connection.
QStringList shownKeys(const LongListBody& body)
{
    QStringList keys;
    for (const LongListRow& row : body.model().rows()) {
        keys.append(row.key);
    }
    return keys;
}

// Presses a part of a row where the user would.
void pressRow(LongListView& view, int row, bool trailing, int chip = -1)
{
    // Lays the items out now, because an item view may put layout off until later and visualRect
    // would then answer from the old one.
    view.doItemsLayout();
    const QRect rect = view.visualRect(view.listModel().index(row));
    const LongListDelegate::Geometry g = view.rowDelegate().geometry(rect, view.listModel().row(row));
    // The chip index counts only when trailing is false, and the caller must then pass one the row
    // has. The default of -1 picks an empty rectangle, whose centre is no chip at all.
    const QPoint at = (trailing ? g.trailing : g.chips.value(chip)).center().toPoint();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
}

// Where a view is shown: the body of a scaffold of its own, as the tools page opens it, or one
// page among others in a scaffold's body, as the home navigation holds its pages.
enum class Place { ownSheet, amongPages };

// Gives back the widget to use as the scaffold's body: the page itself, or a parent wrapped round
// it. In the second case the layout makes the page a child of the wrapper, so the page goes when
// the wrapper does.
QWidget* placed(QWidget* page, Place place)
{
    if (place == Place::ownSheet) {
        return page;
    }
    auto* pages = new QWidget;
    auto* column = new QVBoxLayout(pages);
    column->addWidget(page);
    return pages;
}

// A connections view in a scaffold.
struct Sheet {
    explicit Sheet(ConnectionsWorld& world, Place place = Place::ownSheet)
        : page(new ConnectionsPage(world.context)), scaffold(placed(page, place), QStringLiteral("Connections"))
    {
        scaffold.resize(420, 640);
        scaffold.show();
        // A poller's first read waits for a frame, and the fake frame source runs its work only
        // when told to, so a freshly opened sheet needs this one frame before any rows can arrive.
        world.frame.drawFrame();
    }
    // Must stay declared before the scaffold: members are initialised in declaration order, and
    // the scaffold's initialiser already hands this pointer to placed().
    ConnectionsPage* page;
    CommonScaffold scaffold;
};

TEST(ConnectionsPage, OpenedOnItsOwnItStillHasTheSearchAndTheCloseAllAction)
{
    ConnectionsWorld w;
    w.actions.current = threeConnections();
    Sheet sheet(w);
    ASSERT_TRUE(waitUntil([&] { return shownKeys(sheet.page->body()).size() == 3; }));
    ASSERT_TRUE(waitUntil([&] { return sheet.scaffold.hasSearch(); }));
    auto* closeAll = sheet.scaffold.findChild<IconButton*>(QStringLiteral("closeAllConnections"));
    ASSERT_NE(closeAll, nullptr);

    // A chain chip narrows the list through the scaffold's keywords.
    pressRow(sheet.page->body().view(), 1, false, 1);
    // Row 1 is b with the chips Proxy and NodeB, so chip 1 adds NodeB as a keyword. Connection a
    // runs through NodeA and drops out, leaving b and c.
    ASSERT_TRUE(waitUntil([&] { return sheet.page->state().keywords == QStringList{kNodeB}; }));
    EXPECT_EQ(shownKeys(sheet.page->body()), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));

    QTest::mouseClick(closeAll, Qt::LeftButton);
    // The fake core only records the command and leaves its list alone, so the record is what
    // shows that the click arrived.
    EXPECT_EQ(w.actions.sent, QStringList{QStringLiteral("closeAll")});
}

TEST(ConnectionsPage, AsANavigationPageItAttachesOnlyWhenCurrent)
{
    ConnectionsWorld w;
    Sheet sheet(w, Place::amongPages);
    // Lets pending events run first, so that the missing search is a decision of the page and not
    // just work that had no chance to happen yet.
    QCoreApplication::processEvents();
    EXPECT_FALSE(sheet.scaffold.hasSearch());
    w.state.providers->currentPageLabel.set(PageLabel::connections);
    EXPECT_TRUE(waitUntil([&] { return sheet.scaffold.hasSearch(); }));
    EXPECT_NE(sheet.scaffold.findChild<IconButton*>(QStringLiteral("closeAllConnections")), nullptr);
}

TEST(ConnectionsPage, TheRowButtonClosesThatConnectionAndReadsAgain)
{
    ConnectionsWorld w;
    // The first read takes all three connections and the second takes b and c. The fake then
    // repeats its last list, so further reads keep answering b and c.
    w.actions.script = {threeConnections(), threeConnections().mid(1)};
    Sheet sheet(w);
    ASSERT_TRUE(waitUntil([&] { return shownKeys(sheet.page->body()).size() == 3; }));
    pressRow(sheet.page->body().view(), 0, true);
    EXPECT_EQ(w.actions.sent, QStringList{QStringLiteral("close:a")});
    // Closing removes nothing in the fake, so a can vanish only through a new read that takes the
    // second scripted list. No time is advanced here, which means the read does not wait for the
    // pause between polls.
    EXPECT_TRUE(waitUntil([&] {
        return shownKeys(sheet.page->body()) == QStringList{QStringLiteral("b"), QStringLiteral("c")};
    }));
}

TEST(ConnectionsPage, ASearchWithBlanksFindsNamesButNotTheAddress)
{
    ConnectionsWorld w;
    w.actions.current = threeConnections();
    Sheet sheet(w);
    ASSERT_TRUE(waitUntil([&] { return sheet.scaffold.hasSearch(); }));
    sheet.page->onSearch()(QStringLiteral(" c.example "));
    EXPECT_EQ(shownKeys(sheet.page->body()), QStringList{QStringLiteral("c")});
    sheet.page->onSearch()(QStringLiteral(" 10.0.0.1"));
    EXPECT_TRUE(sheet.page->body().showsEmpty());
    EXPECT_EQ(sheet.page->body().emptyStatus().label(), QStringLiteral("No connections"));
}

// A connection that stays open with nothing else changing still shows its age moving on.
TEST(ConnectionsPage, AnIdleConnectionsAgeMovesOnWithTheClock)
{
    ConnectionsWorld w;
    Connection connection = connectionOf(QStringLiteral("a"));
    // Starting at the fake clock's present time makes the age begin at zero, so the steps below
    // add up to the whole age.
    connection.start = w.state.scheduler.clock().now();
    w.actions.current = QList<Connection>{connection};
    Sheet sheet(w);
    ASSERT_TRUE(waitUntil([&] { return shownKeys(sheet.page->body()).size() == 1; }));
    const auto shownAge = [&] {
        return sheet.page->body().model().row(0).subtitle;
    };
    // The subtitle worked out anew from the clock as it stands at the time of the call. The
    // process is curl because connectionOf sets it.
    const auto wholeAge = [&] {
        return ConnectionsRules::sourceText(QStringLiteral("curl"),
            ConnectionsRules::ageText(w.state.scheduler.clock().now(), appLocalizations())(connection.start));
    };
    EXPECT_EQ(shownAge(), wholeAge());
    // The age becomes 61, then 121, then 3721 seconds. Each step has to change the text, so a
    // subtitle that froze after its first update would still be caught.
    for (const auto step : {61s, 60s, 3600s}) {
        const QString before = shownAge();
        w.state.scheduler.advance(step);
        w.frame.drawFrame();
        EXPECT_TRUE(waitUntil([&] { return shownAge() == wholeAge(); }))
            << step.count() << " " << shownAge().toStdString();
        EXPECT_NE(shownAge(), before) << step.count();
    }
}

TEST(RequestsPage, FollowsTheRequestListNewestFirstOncePerWindow)
{
    ConnectionsWorld w;
    auto* page = new RequestsPage(w.context);
    CommonScaffold scaffold(page, QStringLiteral("Requests"));
    scaffold.resize(420, 640);
    scaffold.show();
    EXPECT_TRUE(page->body().showsEmpty());
    EXPECT_EQ(page->body().emptyStatus().label(), QStringLiteral("No requests"));
    for (const Connection& c : threeConnections()) {
        w.state.providers->requests.add(c);
    }
    // All three requests arrive within one window. At 299 ms nothing may show even though a frame
    // is drawn; the one millisecond more completes 300 ms, and the next frame brings all three at
    // once.
    w.state.scheduler.advance(299ms);
    w.frame.drawFrame();
    EXPECT_TRUE(page->body().showsEmpty());
    w.state.scheduler.advance(1ms);
    w.frame.drawFrame();
    // They were added as a, b, c, so newest first turns them round.
    EXPECT_EQ(shownKeys(page->body()), (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_TRUE(waitUntil([&] { return scaffold.hasSearch(); }));
    EXPECT_EQ(page->body().view().rowDelegate().trailingIcon(), QString()) << "requests cannot be closed";
}

TEST(RequestsPage, AFloodTakenWindowByWindowShowsWhatTheWholeListWouldWithAgesMovingOn)
{
    struct Case {
        const char* name;
        QStringList keywords;
    } cases[] = {{"everything", {}}, {"oneNode", {kNodeB}}};
    for (const Case& c : cases) {
        ConnectionsWorld w;
        auto* page = new RequestsPage(w.context);
        CommonScaffold scaffold(page, QStringLiteral("Requests"));
        scaffold.resize(420, 640);
        scaffold.show();
        // Waits for the page to be attached to the scaffold before the keywords go in, since it is
        // through the scaffold that they reach the page.
        ASSERT_TRUE(waitUntil([&] { return scaffold.hasSearch(); }));
        for (const QString& keyword : c.keywords) {
            scaffold.addKeyword(keyword);
        }
        // Runs on across the windows, 2423 requests in all, so no id comes twice. Even serials go
        // through NodeB: of the first three requests, 0 and 2 pass the oneNode filter and 1 does
        // not.
        int serial = 0;
        for (const int count : {3, 400, 900, 1100, 20}) {
            for (int i = 0; i < count; ++i, ++serial) {
                Connection request = connectionOf(QString::number(serial), QStringLiteral("h%1.example").arg(serial),
                    {kProxy, serial % 2 ? kNodeA : kNodeB});
                request.start = w.state.scheduler.clock().now();
                w.state.providers->requests.add(request);
            }
            // Forty seconds a window: the rows already shown turn from "just" to minutes.
            w.state.scheduler.advance(40s);
            w.frame.drawFrame();
            // Builds the rows in one go from the page's own state, with the same order and clock,
            // as the measure for the rows the page built up step by step. Whole rows are compared,
            // so a stale age in an old row counts as much as a missing one.
            const ConnectionsRules::View whole =
                ConnectionsRules::view(page->state(), ConnectionsRules::Order::newestFirst,
                    ConnectionsRules::ageText(w.state.scheduler.clock().now(), appLocalizations()));
            EXPECT_EQ(page->body().model().rows(), whole.rows) << c.name << " after " << count;
        }
    }
}

// With no new request coming, the ages shown still follow the clock while the view is open.
TEST(RequestsPage, AgesMoveOnWithTheClockWhileNothingNewComes)
{
    ConnectionsWorld w;
    auto* page = new RequestsPage(w.context);
    CommonScaffold scaffold(page, QStringLiteral("Requests"));
    scaffold.resize(420, 640);
    scaffold.show();
    Connection request = connectionOf(QStringLiteral("a"));
    request.start = w.state.scheduler.clock().now();
    w.state.providers->requests.add(request);
    // Passes exactly one window, so that the request is already on show before its age is
    // followed.
    w.state.scheduler.advance(RequestsPage::kWindow);
    w.frame.drawFrame();
    ASSERT_EQ(shownKeys(page->body()), QStringList{QStringLiteral("a")});
    const auto shownAge = [&] {
        return page->body().model().row(0).subtitle;
    };
    const auto wholeAge = [&] {
        return ConnectionsRules::sourceText(QStringLiteral("curl"),
            ConnectionsRules::ageText(w.state.scheduler.clock().now(), appLocalizations())(request.start));
    };
    const QString first = shownAge();
    EXPECT_EQ(first, wholeAge());
    for (const auto step : {61s, 60s, 3600s}) {
        const QString before = shownAge();
        w.state.scheduler.advance(step);
        w.frame.drawFrame();
        // Checked straight after the frame without waiting: the requests come from the store and
        // not from a core reply, so the new age has to be there once the frame is drawn.
        EXPECT_EQ(shownAge(), wholeAge()) << step.count();
        EXPECT_NE(shownAge(), before) << step.count();
    }
}

}  // namespace
}  // namespace veskar
