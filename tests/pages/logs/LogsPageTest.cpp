#include "pages/logs/LogsPage.h"
#include "LogsWorld.h"
#include "support/AwaitTask.h"
#include "widgets/CommonChip.h"
#include "widgets/CommonScaffold.h"
#include "widgets/IconButton.h"
#include "widgets/LongListBody.h"
#include "widgets/LongListDelegate.h"
#include "widgets/LongListModel.h"
#include "widgets/LongListView.h"
#include "widgets/NullStatus.h"

#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

QStringList shownTitles(const LongListBody& body)
{
    QStringList titles;
    for (const LongListRow& row : body.model().rows()) {
        titles.append(row.title);
    }
    return titles;
}

void pressChip(LongListView& view, int row)
{
    view.doItemsLayout();
    const QRect rect = view.visualRect(view.listModel().index(row));
    const LongListDelegate::Geometry g = view.rowDelegate().geometry(rect, view.listModel().row(row));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, g.chips.value(0).center().toPoint());
}

// The logs view as the current page of a scaffold.
struct Shown {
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
    w.addAndShow({Log(LogLevel::info, QStringLiteral("dialled")), Log(LogLevel::error, QStringLiteral("refused"))});
    EXPECT_EQ(shownTitles(shown.page->body()), (QStringList{QStringLiteral("refused"), QStringLiteral("dialled")}));

    pressChip(shown.page->body().view(), 1);  // the info record's level
    EXPECT_TRUE(waitUntil([&] { return shownTitles(shown.page->body()) == QStringList{QStringLiteral("dialled")}; }));
    shown.scaffold.addKeyword(QStringLiteral("error"));  // as an error record's chip does
    EXPECT_TRUE(waitUntil([&] { return shown.page->body().showsEmpty(); }));
    shown.scaffold.deleteKeyword(QStringLiteral("info"));
    EXPECT_TRUE(waitUntil([&] { return shownTitles(shown.page->body()) == QStringList{QStringLiteral("refused")}; }));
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
        ASSERT_TRUE(waitUntil([&] { return w.actions.exports == 1 && !shown.scaffold.isLoading(); })) << c.name;
        EXPECT_EQ(w.actions.messages, c.messages) << c.name;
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
    view.viewport()->repaint();
    const LongListDelegate& delegate = view.rowDelegate();
    const int before = delegate.measurements();
    ASSERT_GT(before, 0);
    view.viewport()->repaint();
    EXPECT_EQ(delegate.measurements(), before) << "kept while the width stays";
    shown.scaffold.resize(300, 640);
    QCoreApplication::processEvents();
    view.viewport()->repaint();
    EXPECT_GT(delegate.measurements(), before);
}

TEST(LogsPage, NotTheCurrentPageItAttachesNothing)
{
    LogsWorld w;
    auto* page = new LogsPage(w.context);
    CommonScaffold scaffold(page, QStringLiteral("Logs"));
    scaffold.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(scaffold.hasSearch());
    EXPECT_EQ(scaffold.findChild<IconButton*>(QStringLiteral("exportLogs")), nullptr);
}

}  // namespace
}  // namespace veskar
