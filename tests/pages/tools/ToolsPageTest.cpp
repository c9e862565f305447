/*
 * Drives a real ToolsPage against the fakes of ToolsWorld: a test changes a setting or activates a
 * row, then looks at the rows, the requests recorded by the host or the stored settings. Changes
 * of width, log access or language can replace the "More" section, so those tests call settle()
 * before they look for its rows again. The language row is followed through its dialog into the
 * settings and back to its subtitle. Strings are shared by the process, so a test that loads
 * another language ends by loading English.
 */
#include "pages/tools/ToolsPage.h"
#include "ToolsWorld.h"
#include "pages/tools/ToolsEntry.h"
#include "support/AwaitTask.h"
#include "widgets/ListDivider.h"
#include "widgets/OpenRow.h"
#include "widgets/OptionsRow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace veskar {
namespace {

QStringList titles(const QList<ListItem*>& rows)
{
    QStringList out;
    for (ListItem* row : rows) {
        out.append(row->title());
    }
    return out;
}

// Deferred deletions are sent by hand because processEvents() alone leaves them pending when no
// event loop is running. Without this a replaced section could still be found among the page's
// children.
void settle()
{
    // The replaced "More" section goes on the next pass of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// One page goes through all the cases in turn, so each also checks the change from the one before.
// The limit is inclusive: at 600 with logs on there are four rows, and at 601 the Logs row has to
// go away again.
TEST(ToolsPageTest, MoreListFollowsTheWidthAndLogAccess)
{
    struct Case {
        const char* name;
        double width;
        bool openLogs;
        QStringList rows;
    };
    const QStringList three{QStringLiteral("Requests"), QStringLiteral("Connections"), QStringLiteral("Resources")};
    const QList<Case> cases{
        {"wide, logs off", 1000, false, three},
        {"wide, logs on: the logs sit in the navigation", 1000, true, three},
        {"narrow, logs off", 600, false, three},
        {"narrow, logs on: logs last", 600, true, three + QStringList{QStringLiteral("Logs")}},
        {"just wider than narrow", 601, true, three},
    };
    ToolsWorld world;
    ToolsPage page(world.context);
    for (const Case& c : cases) {
        world.f.providers->viewWidth.set(c.width);
        world.setOpenLogs(c.openLogs);
        settle();
        const QList<ListItem*> rows = page.moreRows();
        EXPECT_EQ(titles(rows), c.rows) << c.name;
        // Dividers between the rows only, none beneath the last.
        auto* section = page.findChild<QWidget*>(QStringLiteral("moreSection"));
        ASSERT_NE(section, nullptr) << c.name;
        // Three rows need two dividers and four need three. A section left over from an earlier
        // case would be found by name or add to this count.
        EXPECT_EQ(section->findChildren<ListDivider*>().size(), rows.size() - 1) << c.name;
    }
}

// The "More" rows stand above the settings rows, and Tab reaches them first: when the page is
// made and after the section is made again (the width or the language changed). Tab never stops
// on the list that holds the rows, which shows nothing of the focus.
TEST(ToolsPageTest, TabFollowsTheRowsFromTheTopAfterTheMoreSectionIsRebuilt)
{
    ToolsWorld world;
    world.present = {ToolsRow::theme, ToolsRow::about};
    QWidget window;
    auto* before = new QPushButton(QStringLiteral("before"), &window);
    auto* page = new ToolsPage(world.context, &window);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(before);
    column->addWidget(page);
    window.resize(400, 900);
    window.show();
    // Keyboard focus exists only in an active window; without this focusWidget() could be null and
    // the key clicks below would have no target.
    QApplication::setActiveWindow(&window);
    // Each step builds on the state left by the last, and its index picks the matching text in
    // names, so the two arrays must stay the same length.
    const std::function<void()> changes[] = {
        [] {},
        [&world] { world.f.providers->viewWidth.set(600); },
        [&page] {
            // No other language is loaded: the event alone is enough to have the section made
            // again, which is what could upset the tab order.
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(page, &change);
        },
    };
    const char* const names[] = {"as made", "narrower", "the language changed"};
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        settle();
        // Gathered afresh after settle(), since pointers to rows of a replaced section would
        // dangle. With three "More" rows the list is the button, those three, the language row and
        // the theme row: six widgets and five presses of Tab.
        QList<QWidget*> expected{before};
        for (ListItem* row : page->moreRows()) {
            expected.append(row);
        }
        // Stops if the "More" list is empty, as the walk would then prove nothing about its place
        // in the order.
        ASSERT_GT(expected.size(), 1) << names[i];
        expected.append(page->findChild<ListItem*>(QStringLiteral("localeRow")));
        expected.append(page->findChild<ListItem*>(QStringLiteral("themeRow")));
        before->setFocus(Qt::TabFocusReason);
        QList<QWidget*> walk{before};
        // Starts at 1 because the button is already in the walk. Each key goes to the widget that
        // holds the focus at that moment, so a wrong stop shows up in the list and the walk
        // continues from there.
        for (qsizetype step = 1; step < expected.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walk.append(QApplication::focusWidget());
        }
        // Pointers print as bare addresses, so class and object names are collected to make a
        // failed walk readable.
        QStringList reached;
        for (QWidget* w : walk) {
            reached.append(QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName());
        }
        EXPECT_EQ(walk, expected) << names[i] << ": " << reached.join(QStringLiteral(", ")).toStdString();
    }
}

// Index 1 is Connections because the world registers requests, connections and resources in that
// order. Activating the row only records a request; the page itself is made when the test calls
// body().
TEST(ToolsPageTest, MoreRowOpensItsPageInAWideSideSheet)
{
    ToolsWorld world;
    ToolsPage page(world.context);
    const QList<ListItem*> rows = page.moreRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1]->subtitle(), QStringLiteral("View current connections data"));
    rows[1]->activate();
    ASSERT_EQ(world.host.pages.size(), 1);
    const ListItemHost::PageRequest& request = world.host.pages.first();
    EXPECT_EQ(request.title, QStringLiteral("Connections"));
    EXPECT_EQ(request.extendPageWidth, 360.0);
    EXPECT_TRUE(request.isBlur);
    EXPECT_FALSE(request.isScaffold);
    // The test takes ownership of the widget. Being declared after the world, it is also destroyed
    // before it.
    std::unique_ptr<QWidget> opened(request.body());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->objectName(), QStringLiteral("connectionsPage"));
}

TEST(ToolsPageTest, OnlyRowsWhosePagesExistAreShownAndOpenThem)
{
    ToolsWorld world;
    world.present = {ToolsRow::theme, ToolsRow::about};
    ToolsPage page(world.context);
    EXPECT_NE(page.findChild<ListItem*>(QStringLiteral("themeRow")), nullptr);
    EXPECT_NE(page.findChild<ListItem*>(QStringLiteral("aboutRow")), nullptr);
    // The language row is not in this list because it is shown whatever pages exist.
    for (const char* missing : {"backupRow", "hotkeyRow", "loopbackRow", "overrideConfigRow", "applicationRow"}) {
        EXPECT_EQ(page.findChild<ListItem*>(QLatin1String(missing)), nullptr) << missing;
    }

    auto* theme = page.findChild<OpenRow*>(QStringLiteral("themeRow"));
    EXPECT_EQ(theme->subtitle(), QStringLiteral("Set dark mode,adjust the color"));
    theme->activate();
    auto* about = page.findChild<OpenRow*>(QStringLiteral("aboutRow"));
    about->activate();
    ASSERT_EQ(world.host.pages.size(), 2);
    EXPECT_EQ(world.host.pages[0].title, QStringLiteral("Theme"));
    EXPECT_EQ(world.host.pages[0].extendPageWidth, 360.0);
    EXPECT_EQ(world.host.pages[1].title, QStringLiteral("About"));
    // No width in the request leaves the choice to the sheet, whereas Theme asks for 360.
    EXPECT_EQ(world.host.pages[1].extendPageWidth, std::nullopt);
    delete world.host.pages[0].body();
    // Two pages were requested but only the first body was called, so the record holds Theme
    // alone: opening a row does not build its page by itself.
    EXPECT_EQ(world.made, QList<ToolsRow>{ToolsRow::theme});
}

// This row runs an action instead of asking for a page, so the proof is the world's counter and
// not the host's list.
TEST(ToolsPageTest, LoopbackRowRunsTheTool)
{
    ToolsWorld world;
    world.present = {ToolsRow::loopback};
    ToolsPage page(world.context);
    auto* row = page.findChild<ListItem*>(QStringLiteral("loopbackRow"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(world.loopbacks, 1);
}

// The host has no answer set, so the dialog counts as dismissed and only its request matters here.
// The nine options are the default entry, whose value is an empty string, and eight languages.
TEST(ToolsPageTest, LanguageDialogNamesEachLanguageAndMarksTheStoredOne)
{
    ToolsWorld world;
    ToolsPage page(world.context);
    OptionsRow* row = page.languageRow();
    EXPECT_EQ(row->title(), QStringLiteral("Language"));
    EXPECT_EQ(row->subtitle(), QStringLiteral("Default"));
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(world.host.lastOptions);
    const ListItemHost::OptionsRequest& request = *world.host.lastOptions;
    EXPECT_EQ(request.title, QStringLiteral("Language"));
    ASSERT_EQ(request.options.size(), 9);
    EXPECT_EQ(request.value, QVariant(QString()));
    EXPECT_EQ(request.textBuilder(request.options[0]), QStringLiteral("Default"));
    EXPECT_EQ(request.textBuilder(request.options[1]), QStringLiteral("English"));
    EXPECT_EQ(request.textBuilder(request.options[8]), QStringLiteral("中文繁體"));

    // The value must follow a change of the setting made elsewhere, on the same row object and
    // without a new dialog.
    world.setLocale(QStringLiteral("ru"));
    EXPECT_EQ(row->value(), QVariant(QStringLiteral("ru")));
}

// The default entry answers with an empty string, which must be stored as no locale at all: from
// "fa" the setting goes to nullopt, not to "". Each case has its own world, so nothing stored by
// one reaches the next.
TEST(ToolsPageTest, ChoosingALanguageStoresItAndTheDefaultEntryClearsIt)
{
    struct Case {
        const char* name;
        std::optional<QString> before;
        QString chosen;
        std::optional<QString> after;
        QString subtitle;
    };
    const QList<Case> cases{
        {"a language", std::nullopt, QStringLiteral("zh_TW"), QStringLiteral("zh_TW"), QStringLiteral("中文繁體")},
        {"another", QStringLiteral("en"), QStringLiteral("ko"), QStringLiteral("ko"), QStringLiteral("한국인")},
        {"the default entry clears it", QStringLiteral("fa"), QString(), std::nullopt, QStringLiteral("Default")},
    };
    for (const Case& c : cases) {
        ToolsWorld world;
        world.setLocale(c.before);
        ToolsPage page(world.context);
        world.host.optionsAnswer = c.chosen;
        QTest::mouseClick(page.languageRow(), Qt::LeftButton);
        EXPECT_EQ(world.f.providers->appSetting.value().locale, c.after) << c.name;
        EXPECT_EQ(page.languageRow()->subtitle(), c.subtitle) << c.name;
    }
}

TEST(ToolsPageTest, DismissingTheLanguageDialogChangesNothing)
{
    ToolsWorld world;
    world.setLocale(QStringLiteral("ja"));
    const AppSettingProps before = world.f.providers->appSetting.value();
    ToolsPage page(world.context);
    // No answer means dismissed, unlike the empty string that stands for the default entry.
    world.host.optionsAnswer = std::nullopt;
    QTest::mouseClick(page.languageRow(), Qt::LeftButton);
    // Shows that the dialog was really asked for; otherwise a click that missed the row would also
    // leave the settings unchanged.
    ASSERT_TRUE(world.host.lastOptions);
    EXPECT_EQ(world.f.providers->appSetting.value(), before);
    EXPECT_EQ(world.f.providers->appSetting.value().locale, QStringLiteral("ja"));
}

TEST(ToolsPageTest, ChangingTheLanguageRetitlesThePageInPlace)
{
    ToolsWorld world;
    world.present = {ToolsRow::theme};
    ToolsPage page(world.context);
    auto* theme = page.findChild<OpenRow*>(QStringLiteral("themeRow"));
    // The new strings must be in place before the event is sent, because the page takes its titles
    // from them when it handles it.
    AppLocalizations::load(LocaleRecord{QStringLiteral("ru"), std::nullopt, std::nullopt});
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&page, &change);
    settle();
    // The same pointer as before proves that the settings row was kept and given a new title,
    // while the rows of the "More" section are fetched again.
    EXPECT_EQ(page.findChild<OpenRow*>(QStringLiteral("themeRow")), theme);
    EXPECT_EQ(theme->title(), appLocalizations().theme());
    // Without this check a failed load would pass, as both sides above would still be English.
    EXPECT_NE(theme->title(), QStringLiteral("Theme"));
    EXPECT_EQ(titles(page.moreRows()).first(), appLocalizations().lookupKey(QStringLiteral("requests")));
    AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
}

TEST(ToolsPageTest, TheEntryOpensTheToolsPageInAWideSideSheet)
{
    ToolsWorld world;
    ToolsEntry entry(world.context);
    EXPECT_EQ(entry.title(), QStringLiteral("Tools"));
    EXPECT_EQ(entry.subtitle(), QStringLiteral("Settings"));
    QTest::mouseClick(&entry, Qt::LeftButton);
    ASSERT_EQ(world.host.pages.size(), 1);
    EXPECT_EQ(world.host.pages.first().title, QStringLiteral("Tools"));
    EXPECT_EQ(world.host.pages.first().extendPageWidth, 360.0);
    // Calls the builder as the host would, and the cast proves that it makes a ToolsPage rather
    // than some other widget.
    std::unique_ptr<QWidget> page(world.host.pages.first().body());
    EXPECT_NE(qobject_cast<ToolsPage*>(page.get()), nullptr);
}

}  // namespace
}  // namespace veskar
