#include "app/Application.h"
#include "app/HomePages.h"
#include "control/GlobalState.h"
#include "control/StateProviders.h"
#include "fakes/FakeSecretStore.h"
#include "l10n/AppLocalizations.h"
#include "pages/home/HomePage.h"
#include "pages/settings/AboutPage.h"
#include "pages/settings/ApplicationSettingsPage.h"
#include "pages/settings/HotKeyPage.h"
#include "pages/settings/HotKeyRecorder.h"
#include "pages/settings/ThemePage.h"
#include "pages/tools/ToolsPage.h"
#include "support/AwaitTask.h"
#include "support/DevPanelProcess.h"
#include "support/SignedInApplication.h"
#include "widgets/ColorSchemeBox.h"
#include "widgets/CommonCard.h"
#include "widgets/ListItem.h"
#include "widgets/MessageDialog.h"
#include "widgets/OptionsRow.h"
#include "widgets/PlainLabel.h"
#include "widgets/ThemeHost.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <tuple>

namespace veskar {
namespace {

#if defined(VESKAR_STANDIN_CORE_EXECUTABLE) && defined(VESKAR_DEV_PANEL_PROGRAM)

/// Stands in for the browser: records what the desktop would have opened.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by the name "open", so it has to stay known to the meta-object
    // system under that name and take one QUrl. Renaming it means changing the string given to
    // setUrlHandler too.
    void open(const QUrl& url) { opened.append(url); }
};

// Answers the message dialog on top with one of its buttons and waits until it has gone.
bool answerMessage(QWidget* window, const QString& button)
{
    // Held by QPointer because the dialog may be deleted once it is answered, while the wait below
    // still looks at it.
    QPointer<MessageDialog> dialog = test::shownChild<MessageDialog>(window);
    if (!dialog) {
        return false;
    }
    QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
    // Hidden and deleted both count as gone; the null test comes first so that a deleted dialog is
    // not asked for its visibility.
    return waitUntil([&] { return !dialog || !dialog->isVisible(); }, 10000);
}

// Chooses an option of the language dialog by its place in the list.
bool chooseLanguageOption(QWidget* window, ToolsPage* tools, int index)
{
    QTest::mouseClick(tools->languageRow(), Qt::LeftButton);
    auto* dialog = test::shownChild<QWidget>(window, QStringLiteral("optionsDialog"));
    if (!dialog) {
        return false;
    }
    const QList<ListItem*> options = dialog->findChildren<ListItem*>(QStringLiteral("optionRow"));
    // The index only names a language while the list is complete and in its known order, so
    // another count fails here instead of picking a wrong language. With nine rows the index runs
    // from 0 to 8; this test uses 1 for English and 2 for Persian.
    if (options.size() != 9) {
        return false;
    }
    QTest::mouseClick(options[index], Qt::LeftButton);
    return waitUntil([dialog] { return !dialog->isVisible(); }, 10000);
}

TEST(ToolsReachTest, FromTheAccountPageToTheToolsLanguageAndTheme)
{
    // The folder, the secret store and the panel are declared before the application, so they are
    // destroyed after it and outlast its use of them.
    QTemporaryDir dir;
    FakeSecretStore secrets;
    test::DevPanelProcess panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {});
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    // The program's entry point names its version; the update check compares releases with it.
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    // The version is process-wide. The guard clears it on each way out of the test, including the
    // early return of a failed ASSERT, so that later tests do not inherit it.
    const auto noVersion = qScopeGuard([] { QCoreApplication::setApplicationVersion(QString()); });
    Application app(test::panelAppOptions(panel, dir.path(), QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE), secrets));
    // Handed over by reference, so a start-up task put in here lives on after the helper returns
    // and is destroyed before the application.
    std::optional<QCoro::Task<void>> starting;
    ASSERT_TRUE(test::startsAndSignsInInEnglish(app, panel, starting));
    QWidget* window = app.window();

    auto* account = test::shownChild<QWidget>(window, QStringLiteral("navDestination_profile"));
    ASSERT_NE(account, nullptr);
    QTest::mouseClick(account, Qt::LeftButton);
    auto* entry = test::shownChild<ListItem>(window, QStringLiteral("toolsEntry"));
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(entry, Qt::LeftButton);
    // A QPointer turns null if the page is destroyed, which lets the checks after the language and
    // theme changes tell a page that was kept from one that was rebuilt.
    QPointer<ToolsPage> tools = test::shownChild<ToolsPage>(window);
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->width(), 360);

    // Persian: the window turns right to left around the same open page, then back.
    ASSERT_TRUE(chooseLanguageOption(window, tools, 2));
    EXPECT_EQ(app.providers().appSetting.value().locale, QStringLiteral("fa"));
    ASSERT_TRUE(tools);
    EXPECT_TRUE(tools->isVisible());
    EXPECT_EQ(app.homePage()->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(tools->languageRow()->title(), QStringLiteral("زبان"));
    // The picture once the page has slid into place and the sheet is open.
    waitUntil([&] { return entry->mapTo(window, QPoint()).y() < 150 && tools->isVisible(); }, 5000);
    // The result of the wait above is not checked, so a slow slide affects the picture but not the
    // outcome. Pending events are handled first so the grab shows the current state.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QStringLiteral(VESKAR_APP_SCREENSHOTS "/tools-persian.png")));
    ASSERT_TRUE(chooseLanguageOption(window, tools, 1));
    EXPECT_EQ(app.providers().appSetting.value().locale, QStringLiteral("en"));
    EXPECT_EQ(app.homePage()->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(tools->languageRow()->title(), QStringLiteral("Language"));

    // Dark mode and a colour: the open pages repaint in place.
    auto* themeRow = tools->findChild<ListItem*>(QStringLiteral("themeRow"));
    ASSERT_NE(themeRow, nullptr);
    QTest::mouseClick(themeRow, Qt::LeftButton);
    QPointer<ThemePage> theme = test::shownChild<ThemePage>(window);
    ASSERT_NE(theme, nullptr);
    QTest::mouseClick(theme->findChild<CommonCard*>(QStringLiteral("modeCard_dark")), Qt::LeftButton);
    EXPECT_EQ(app.providers().themeSetting.value().themeMode, ThemeMode::dark);
    // Checks the applied theme as well as the stored setting: the theme host must have followed
    // the click without any further wait.
    EXPECT_EQ(ThemeHost::application().theme().brightness(), Brightness::dark);
    QTest::mouseClick(theme->colorBoxes()[3], Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(app.providers().themeSetting.value().primaryColor, 0xFFE91E63u);
    EXPECT_TRUE(theme->colorBoxes()[3]->isSelected());
    ASSERT_TRUE(tools);
    // The page's right edge in window coordinates lies beyond the window's width while the page is
    // still sliding in: 100 pixels short of its place, it reads as the width plus 100.
    waitUntil([&] { return theme->mapTo(window, QPoint(theme->width(), 0)).x() <= window->width(); }, 5000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QStringLiteral(VESKAR_APP_SCREENSHOTS "/tools-theme-dark.png")));

    // The about page shows the package's version.
    auto* aboutRow = tools->findChild<ListItem*>(QStringLiteral("aboutRow"));
    ASSERT_NE(aboutRow, nullptr);
    aboutRow->activate();
    auto* about = test::shownChild<AboutPage>(window);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->findChild<PlainLabel*>(QStringLiteral("versionText"))->text(),
        QStringLiteral("v") + app.state().packageVersion());

    // The project link opens only after Go.
    LinkCatcher browser;
    // Both schemes are caught, so no link in this test reaches a real browser whichever of the two
    // it uses.
    for (const char* scheme : {"http", "https"}) {
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &browser, "open");
    }
    // Declared after the catcher, so it runs first and the handlers are removed before the object
    // they point to is destroyed.
    const auto noBrowser = qScopeGuard([] {
        for (const char* scheme : {"http", "https"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    });
    QTest::mouseClick(about->projectCard(), Qt::LeftButton);
    auto* asking = test::shownChild<MessageDialog>(window);
    ASSERT_NE(asking, nullptr);
    EXPECT_EQ(asking->title(), appLocalizations().externalLink());
    const QString projectAddress = asking->messageLabel()->text();
    EXPECT_TRUE(projectAddress.startsWith(QStringLiteral("https://"))) << projectAddress.toStdString();
    ASSERT_TRUE(answerMessage(window, QStringLiteral("cancelButton")));
    // Gives an opening that was merely queued the chance to arrive before the list is checked for
    // being empty.
    QCoreApplication::processEvents();
    EXPECT_TRUE(browser.opened.isEmpty());
    QTest::mouseClick(about->coreCard(), Qt::LeftButton);
    ASSERT_TRUE(answerMessage(window, QStringLiteral("confirmButton")));
    ASSERT_TRUE(waitUntil([&] { return !browser.opened.isEmpty(); }, 5000));
    // The address was read from the project card's dialog, but the core card was the one
    // confirmed: both must lead to the same link. A single entry also shows that the cancelled
    // question opened nothing.
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(projectAddress)});

    // The update check reads the development panel's release document: an older release says
    // the application is up to date, a newer one offers its download page.
    QTest::mouseClick(about->checkUpdateCard(), Qt::LeftButton);
    auto* upToDate = test::shownChild<MessageDialog>(window);
    ASSERT_NE(upToDate, nullptr);
    EXPECT_EQ(upToDate->title(), appLocalizations().checkUpdate());
    // The text named checkUpdateError is also the one shown when the release is not newer, so this
    // does not mean the request failed.
    EXPECT_EQ(upToDate->messageLabel()->text(), appLocalizations().checkUpdateError());
    ASSERT_TRUE(answerMessage(window, QStringLiteral("confirmButton")));
    // Replaces the release document while the application runs, so the next check must fetch it
    // again. 99.0.0 is above the 0.1.0 set at the top, and the download address is deliberately
    // relative.
    panel.control(QStringLiteral("/control/release"),
        {{"release", {{"version", "99.0.0"}, {"body", "- Faster start"}, {"download_url", "download.html"}}}});
    QTest::mouseClick(about->checkUpdateCard(), Qt::LeftButton);
    auto* newer = test::shownChild<MessageDialog>(window);
    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(newer->title(), appLocalizations().discoverNewVersion());
    EXPECT_TRUE(newer->messageLabel()->text().contains(QStringLiteral("v99.0.0")));
    EXPECT_TRUE(newer->messageLabel()->text().contains(QStringLiteral("Faster start")));
    ASSERT_TRUE(answerMessage(window, QStringLiteral("confirmButton")));
    // The first entry is the core link from before, the second the download page.
    ASSERT_TRUE(waitUntil([&] { return browser.opened.size() == 2; }, 5000));
    // Cutting the 13 characters of "/encrypt.json" leaves the panel's base address. The relative
    // "download.html" must then resolve to that base plus "/release/download.html".
    QString releaseBase = panel.text("config");
    releaseBase.chop(int(qstrlen("/encrypt.json")));
    EXPECT_EQ(browser.opened.constLast(), QUrl(releaseBase + QStringLiteral("/release/download.html")));

    // A hotkey recorded from the keyboard (Control and K, as X key codes) is stored.
    auto* hotKeyRow = tools->findChild<ListItem*>(QStringLiteral("hotkeyRow"));
    ASSERT_NE(hotKeyRow, nullptr);
    hotKeyRow->activate();
    auto* hotKeys = test::shownChild<HotKeyPage>(window);
    ASSERT_NE(hotKeys, nullptr);
    hotKeys->rows().at(0)->activate();
    auto* recorder = test::shownChild<HotKeyRecorder>(window);
    ASSERT_NE(recorder, nullptr);
    // The key itself is given as unknown, so the recorder has to work from the native scan code.
    // Control's own press carries no modifier yet; K's press and release carry it, and Control is
    // never released.
    for (const auto& [type, keycode, modifiers] :
        {std::tuple{QEvent::KeyPress, 37u, Qt::NoModifier}, std::tuple{QEvent::KeyPress, 45u, Qt::ControlModifier},
            std::tuple{QEvent::KeyRelease, 45u, Qt::ControlModifier}}) {
        QKeyEvent event(type, Qt::Key_unknown, modifiers, keycode, 0, 0);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : window, &event);
    }
    QTest::mouseClick(recorder->confirmButton(), Qt::LeftButton);
    // Waiting for a non-empty list also protects constFirst below, which needs at least one
    // element.
    ASSERT_TRUE(waitUntil([&] { return !app.providers().hotKeyActions.value().isEmpty(); }, 5000));
    const HotKeyAction stored = app.providers().hotKeyActions.value().constFirst();
    EXPECT_EQ(stored.action, HotAction::start);
    // The key is stored as 0x7000E, not as the X code 45 that was sent, and Control goes into the
    // modifier set instead of being a key of its own.
    EXPECT_EQ(stored.key, 0x7000E);
    EXPECT_EQ(stored.modifiers, std::set<KeyboardModifier>{KeyboardModifier::control});
    EXPECT_EQ(hotKeys->subtitleText(0), QStringLiteral("CTRL+K"));
}

#endif

}  // namespace
}  // namespace veskar

#include "ToolsReachTest.moc"
