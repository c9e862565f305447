#include "pages/connections/ConnectionsPage.h"
#include "ConnectionsWorld.h"
#include "pages/connections/RequestsPage.h"
#include "support/AwaitTask.h"
#include "widgets/CommonScaffold.h"
#include "widgets/IconButton.h"
#include "widgets/LongListBody.h"
#include "widgets/LongListModel.h"
#include "widgets/LongListView.h"
#include "widgets/NullStatus.h"

#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace std::chrono_literals;

const QString kNodeA = QStringLiteral("NodeA");
const QString kNodeB = QStringLiteral("NodeB");
const QString kProxy = QStringLiteral("Proxy");

QList<Connection> threeConnections()
{
    return {connectionOf(QStringLiteral("a"), QStringLiteral("a.example"), {kProxy, kNodeA}),
        connectionOf(QStringLiteral("b"), QStringLiteral("b.example"), {kProxy, kNodeB}),
        connectionOf(QStringLiteral("c"), QStringLiteral("c.example"), {kProxy, kNodeB})};
}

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
    view.doItemsLayout();
    const QRect rect = view.visualRect(view.listModel().index(row));
    const LongListDelegate::Geometry g = view.rowDelegate().geometry(rect, view.listModel().row(row));
    const QPoint at = (trailing ? g.trailing : g.chips.value(chip)).center().toPoint();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
}

// A connections view in a scaffold of its own, as the tools page opens it.
struct Sheet {
    explicit Sheet(ConnectionsWorld& world, LivePagePlacement placement = LivePagePlacement::more)
        : page(new ConnectionsPage(world.context, placement)), scaffold(page, QStringLiteral("Connections"))
    {
        scaffold.resize(420, 640);
        scaffold.show();
        world.frame.drawFrame();
    }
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
    ASSERT_TRUE(waitUntil([&] { return sheet.page->state().keywords == QStringList{kNodeB}; }));
    EXPECT_EQ(shownKeys(sheet.page->body()), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));

    QTest::mouseClick(closeAll, Qt::LeftButton);
    EXPECT_EQ(w.actions.sent, QStringList{QStringLiteral("closeAll")});
}

TEST(ConnectionsPage, AsANavigationPageItAttachesOnlyWhenCurrent)
{
    ConnectionsWorld w;
    Sheet sheet(w, LivePagePlacement::navigation);
    QCoreApplication::processEvents();
    EXPECT_FALSE(sheet.scaffold.hasSearch());
    w.state.providers->currentPageLabel.set(PageLabel::connections);
    EXPECT_TRUE(waitUntil([&] { return sheet.scaffold.hasSearch(); }));
    EXPECT_NE(sheet.scaffold.findChild<IconButton*>(QStringLiteral("closeAllConnections")), nullptr);
}

TEST(ConnectionsPage, TheRowButtonClosesThatConnectionAndReadsAgain)
{
    ConnectionsWorld w;
    w.actions.script = {threeConnections(), threeConnections().mid(1)};
    Sheet sheet(w);
    ASSERT_TRUE(waitUntil([&] { return shownKeys(sheet.page->body()).size() == 3; }));
    pressRow(sheet.page->body().view(), 0, true);
    EXPECT_EQ(w.actions.sent, QStringList{QStringLiteral("close:a")});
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

TEST(RequestsPage, FollowsTheRequestListNewestFirstOncePerWindow)
{
    ConnectionsWorld w;
    auto* page = new RequestsPage(w.context, LivePagePlacement::more);
    CommonScaffold scaffold(page, QStringLiteral("Requests"));
    scaffold.resize(420, 640);
    scaffold.show();
    EXPECT_TRUE(page->body().showsEmpty());
    EXPECT_EQ(page->body().emptyStatus().label(), QStringLiteral("No requests"));
    for (const Connection& c : threeConnections()) {
        w.state.providers->requests.add(c);
    }
    w.state.scheduler.advance(299ms);
    w.frame.drawFrame();
    EXPECT_TRUE(page->body().showsEmpty());
    w.state.scheduler.advance(1ms);
    w.frame.drawFrame();
    EXPECT_EQ(shownKeys(page->body()), (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_TRUE(waitUntil([&] { return scaffold.hasSearch(); }));
    EXPECT_EQ(page->body().view().rowDelegate().trailingIcon(), QString()) << "requests cannot be closed";
}

}  // namespace
}  // namespace veskar
