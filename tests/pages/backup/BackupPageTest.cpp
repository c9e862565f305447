/*
 * Drives a real backup page in a window with mouse and key events, then checks what the page shows
 * and what the fake world behind it recorded. A test sets the fake answers or the stored account
 * first, calls open(), and acts on widgets looked up by object name. The page works
 * asynchronously, so a test waits with waitUntil for a result before checking it, and pumps the
 * event loop once before checking that something did not happen. The world outlives a single
 * open(): its counters and the account carry over when a test opens the page again.
 */
#include "pages/backup/BackupPage.h"
#include "BackupWorld.h"
#include "l10n/AppLocalizations.h"
#include "pages/backup/RecoveryOptionsDialog.h"
#include "pages/backup/WebDAVFormDialog.h"
#include "support/AwaitTask.h"
#include "widgets/GrowingTextField.h"
#include "widgets/IconButton.h"
#include "widgets/InputRow.h"
#include "widgets/ListItem.h"
#include "widgets/MessageDialog.h"
#include "widgets/PlainLabel.h"

#include "widgets/TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include <string_view>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;

// The address is not contacted while the world's stubAll is set: makeClient swaps in the loopback
// server's address, and only the record of the client keeps this one. The file name equals the one
// the form writes on save, so a test about resetting it has to start from another name.
const DAV kAccount{u"https://dav.example/remote"_s, u"me"_s, u"pw"_s, u"backup.zip"_s};

// Members are destroyed in reverse order, so the window goes first and the world, whose context
// the page was given, goes after it. Keep the window declared below the world.
struct BackupPageTest : testing::Test {
    ScopedTheme scoped{instantRoutes()};
    BackupWorld w;
    // The fixture does not delete it. It points at the page of the latest open() and must not be
    // used after window.reset().
    BackupPage* page = nullptr;
    std::unique_ptr<BackupWindow> window;

    // Called again, this builds the new page and window before the assignment destroys the old
    // window, so for a moment both exist. Tests that change the account between rounds reset the
    // window first. Language, layout direction and account are set before the call when the page
    // should start with them.
    void open()
    {
        page = new BackupPage(w.context);
        window = std::make_unique<BackupWindow>(page);
    }
    // Searches the whole tree under the navigator, which is how dialogs are found too. Both the
    // type and the object name must match, and no match gives null, so the result also serves as a
    // check that a row is there or gone.
    template<typename T> T* find(const QString& name) const { return window->navigator.findChild<T*>(name); }
    /// The open dialog of the type; one that closed is gone once its deferred deletion ran.
    template<typename T> T* dialog() const
    {
        // processEvents() does not by itself run deferred deletions, so a closed dialog would
        // still be found as a child. Sending them here means a call can destroy widgets: do not
        // keep pointers into a closed dialog across it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window->navigator.findChild<T*>();
    }
    void tap(QWidget* widget)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. It still keeps the
        // click from reaching a null widget.
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    bool idle() { return !window->scaffold->isLoading(); }
    MessageDialog* messageDialog() const { return dialog<MessageDialog>(); }
    /// Opens the recovery options from the row and picks one; waits until the dialog is gone.
    void recover(const QString& row, const QString& option)
    {
        tap(find<ListItem>(row));
        ASSERT_TRUE(waitUntil([&] { return dialog<RecoveryOptionsDialog>(); }));
        tap(find<ListItem>(option));
        // The wait keeps a following recover() from finding the old dialog and tapping a row that
        // is about to be destroyed.
        ASSERT_TRUE(waitUntil([&] { return !dialog<RecoveryOptionsDialog>(); }));
    }
};

TEST_F(BackupPageTest, WithoutAnAccountTheRemoteSectionIsTheBindRowAndLocalBackupWorks)
{
    // No account was set, so the page starts unbound. The empty clientsMade below shows that it
    // asks for no client until there is an account to connect with.
    open();
    EXPECT_TRUE(find<ListItem>(u"bindRow"_s));
    EXPECT_FALSE(find<ListItem>(u"remoteBackupRow"_s));
    EXPECT_TRUE(w.clientsMade.isEmpty());

    tap(find<ListItem>(u"localBackupRow"_s));
    // The success message comes after packing and saving have both finished, so once it is there
    // the saved bytes can be checked without another wait.
    ASSERT_TRUE(waitUntil([&] { return w.services.messages.size() == 1; })) << "w.services.messages.size()";
    EXPECT_EQ(w.saved, QList<QByteArray>{"archive bytes"});
    EXPECT_EQ(w.services.messages.first(), std::pair(u"Backup"_s, u"Backup success"_s));
}

// In the narrow side sheet the bind row's request wraps onto several lines; the row grows to
// show it whole instead of cutting its last line.
TEST_F(BackupPageTest, TheBindRowGrowsForItsWrappedRequestInANarrowSheet)
{
    // Built by hand because open() uses the default width of 720, at which the request might fit
    // on one line.
    page = new BackupPage(w.context);
    window = std::make_unique<BackupWindow>(page, QSize(300, 640));
    // Lets the pending layout requests run, since the heights below mean nothing before the layout
    // has settled.
    QCoreApplication::processEvents();
    auto* row = find<ListItem>(u"bindRow"_s);
    ASSERT_TRUE(row);
    QWidget* subtitle = row->subtitleWidget();
    ASSERT_TRUE(subtitle);
    // Guards the test itself: more than one and a half font heights means at least two lines. With
    // a font height of 16 the limit is 24, which one line of 16 misses and two lines of 32 pass.
    // Without wrapping, the checks below would prove nothing.
    ASSERT_GT(subtitle->heightForWidth(subtitle->width()), subtitle->fontMetrics().height() * 3 / 2)
        << "the request should wrap at this width";
    EXPECT_GE(subtitle->height(), subtitle->heightForWidth(subtitle->width()));
    EXPECT_LE(subtitle->geometry().bottom(), row->height());
    // The sheet's spare room stays below the list: no row is taller than its texts need.
    for (const QString& name : {u"bindRow"_s, u"localBackupRow"_s, u"localRecoveryRow"_s}) {
        auto* item = find<ListItem>(name);
        // The larger of the two is the limit because a short row may be held up by its minimum
        // height. heightForWidth() may also give -1 for a widget whose height does not depend on
        // its width, and then the minimum height decides.
        EXPECT_LE(item->height(), std::max(item->minimumHeight(), item->heightForWidth(item->width()))) << name;
    }
}

TEST_F(BackupPageTest, ACancelledSaveShowsNothing)
{
    // The fake saveFile() then returns false and records no bytes, which stands for the user
    // closing the file dialog.
    w.saveAnswer = false;
    open();
    tap(find<ListItem>(u"localBackupRow"_s));
    // Both halves are needed. The page is idle before the tap takes effect, so idle() alone could
    // pass too early, and packed rises before the save has answered, so the count alone could too.
    ASSERT_TRUE(waitUntil([&] { return w.packed == 1 && idle(); }));
    // Gives a message that is still queued the chance to appear, so that its absence below means
    // something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.services.messages.isEmpty());
    EXPECT_FALSE(messageDialog());
}

TEST_F(BackupPageTest, AFailedBackupShowsItsTextTitledBackup)
{
    // backupData() throws this text as an exception. The page is expected to show it unchanged in
    // a dialog, and not to send it through the message service that reports success.
    w.packFailure = u"Could not read profiles/1.yaml"_s;
    open();
    tap(find<ListItem>(u"localBackupRow"_s));
    ASSERT_TRUE(waitUntil([&] { return messageDialog(); }));
    EXPECT_EQ(messageDialog()->title(), u"Backup"_s);
    EXPECT_EQ(messageDialog()->messageLabel()->text(), u"Could not read profiles/1.yaml"_s);
    EXPECT_TRUE(w.services.messages.isEmpty());
}

TEST_F(BackupPageTest, BindingChecksTheFieldsOnSaveAndBindsTheTextsAsTyped)
{
    open();
    tap(find<QPushButton>(u"bindButton"_s));
    ASSERT_TRUE(waitUntil([&] { return dialog<WebDAVFormDialog>(); }));
    WebDAVFormDialog* form = dialog<WebDAVFormDialog>();
    EXPECT_FALSE(form->deleteButton());
    EXPECT_FALSE(form->addressError()->isVisible());

    // Saving the empty form marks all three fields at once rather than stopping at the first. The
    // setting stays unset and the dialog stays open, so the same form can be filled in below.
    tap(form->saveButton());
    EXPECT_TRUE(form->addressError()->isVisible());
    EXPECT_EQ(form->addressError()->text(), u"Please enter a valid WebDAV address"_s);
    EXPECT_TRUE(form->accountError()->isVisible());
    EXPECT_TRUE(form->passwordError()->isVisible());
    EXPECT_EQ(w.f.providers->appDAVSetting.value(), std::nullopt);

    // The blank at the end is deliberate: validation accepts it, and the stored account below must
    // still contain it.
    form->addressField()->setText(u"https://dav.example/remote "_s);
    QTest::keyClicks(form->accountField(), u"me"_s);
    QTest::keyClicks(form->passwordField(), u"pw"_s);
    EXPECT_EQ(form->passwordField()->echoMode(), QLineEdit::Password);
    // The eye button switches the password field from hidden to readable text, and saving works in
    // either state.
    tap(form->eyeButton());
    EXPECT_EQ(form->passwordField()->echoMode(), QLineEdit::Normal);
    tap(form->saveButton());

    ASSERT_TRUE(waitUntil([&] { return !dialog<WebDAVFormDialog>(); }));
    EXPECT_EQ(w.f.providers->appDAVSetting.value(),
        (DAV{u"https://dav.example/remote "_s, u"me"_s, u"pw"_s, u"backup.zip"_s}));
    // The dialog's closing and the change of rows are separate steps, so each has its own wait.
    ASSERT_TRUE(waitUntil([&] { return find<ListItem>(u"remoteBackupRow"_s); }));
    EXPECT_FALSE(find<ListItem>(u"bindRow"_s));
    ASSERT_EQ(w.clientsMade.size(), 1);
}

// The account is kept the moment it changes (bound, edited, renamed, removed); a dialog left
// without a change keeps nothing.
TEST_F(BackupPageTest, AccountChangesAreKeptWhenTheyAreMade)
{
    // Setting the provider directly does not go through saveSettings(), so settingsSaved starts
    // empty and counts only what the page itself keeps.
    w.f.providers->appDAVSetting.set(kAccount);
    open();
    tap(find<QPushButton>(u"editButton"_s));
    ASSERT_TRUE(waitUntil([&] { return dialog<WebDAVFormDialog>(); }));
    // Closes the form the way a back step does, without pressing Save or Delete.
    window->navigator.maybePop();
    ASSERT_TRUE(waitUntil([&] { return !dialog<WebDAVFormDialog>(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.settingsSaved.isEmpty());

    // The fake host answers the file row's input dialog with this at once, so no dialog has to be
    // operated. The expected count of saves then rises by one with each change: 1 for the rename,
    // 2 for the edit, 3 for the removal.
    w.host.inputAnswer = u"two.zip"_s;
    tap(find<InputRow>(u"fileRow"_s));
    ASSERT_TRUE(waitUntil([&] { return w.settingsSaved.size() == 1; })) << "w.settingsSaved.size()";
    EXPECT_EQ(w.settingsSaved.last()->fileName, u"two.zip"_s);

    tap(find<QPushButton>(u"editButton"_s));
    ASSERT_TRUE(waitUntil([&] { return dialog<WebDAVFormDialog>(); }));
    dialog<WebDAVFormDialog>()->accountField()->setText(u"you"_s);
    tap(dialog<WebDAVFormDialog>()->saveButton());
    ASSERT_TRUE(waitUntil([&] { return w.settingsSaved.size() == 2; })) << "w.settingsSaved.size()";
    EXPECT_EQ(w.settingsSaved.last()->user, u"you"_s);

    // The row is made anew after an account change, so the button is waited for and looked up
    // again instead of being kept from before.
    ASSERT_TRUE(waitUntil([&] { return find<QPushButton>(u"editButton"_s); }));
    tap(find<QPushButton>(u"editButton"_s));
    ASSERT_TRUE(waitUntil([&] { return dialog<WebDAVFormDialog>(); }));
    tap(dialog<WebDAVFormDialog>()->deleteButton());
    ASSERT_TRUE(waitUntil([&] { return w.settingsSaved.size() == 3; })) << "w.settingsSaved.size()";
    // The removal is kept as well: the last snapshot of the account is empty.
    EXPECT_EQ(w.settingsSaved.last(), std::nullopt);
}

TEST_F(BackupPageTest, TheAccountRowsTooltipIsTheUserNameAsTyped)
{
    // The name holds a tag and an entity on purpose. Shown as rich text without escaping, it would
    // read "me &" instead of what was typed.
    w.f.providers->appDAVSetting.set(DAV{kAccount.uri, u"<b>me</b> &amp;"_s, kAccount.password, u"backup.zip"_s});
    open();
    ASSERT_TRUE(waitUntil([&] { return find<ListItem>(u"accountRow"_s); }));
    const QString tip = find<ListItem>(u"accountRow"_s)->toolTip();
    QTextDocument shown;
    shown.setHtml(tip);
    // Follows Qt's own choice for tooltips: text that looks like markup is rendered as HTML, other
    // text is shown as it is. The check therefore holds for an escaped tip as well as a plain one,
    // as long as the user sees the typed name.
    EXPECT_EQ(Qt::mightBeRichText(tip) ? shown.toPlainText() : tip, u"<b>me</b> &amp;"_s);
}

TEST_F(BackupPageTest, APlainHttpAddressOfAnotherComputerIsAllowedWithAWarning)
{
    open();
    tap(find<QPushButton>(u"bindButton"_s));
    ASSERT_TRUE(waitUntil([&] { return dialog<WebDAVFormDialog>(); }));
    WebDAVFormDialog* form = dialog<WebDAVFormDialog>();
    struct Case {
        QString address;
        bool warned;
    };
    // The warned case sits between two unwarned ones, so the line has to appear and also disappear
    // again as the address changes in the same open form.
    for (const Case& c : {Case{u"https://dav.example"_s, false}, Case{u"http://nas.lan:5005/dav"_s, true},
             Case{u"http://127.0.0.1:8080"_s, false}}) {
        form->addressField()->setText(c.address);
        EXPECT_EQ(form->unencryptedLine()->isVisible(), c.warned) << c.address.toStdString();
    }
    // The loop left the loopback address in the field, so the warned address is entered again. The
    // save must go through in spite of the warning.
    form->addressField()->setText(u"http://nas.lan:5005/dav"_s);
    QTest::keyClicks(form->accountField(), u"me"_s);
    QTest::keyClicks(form->passwordField(), u"pw"_s);
    tap(form->saveButton());
    ASSERT_TRUE(waitUntil([&] { return w.f.providers->appDAVSetting.value().has_value(); }));
    EXPECT_EQ(w.f.providers->appDAVSetting.value()->uri, u"http://nas.lan:5005/dav"_s);
}

TEST_F(BackupPageTest, ThePlainHttpWarningIsInTheChosenLanguage)
{
    // Read before the loop loads another language. The world's constructor has already loaded
    // English.
    const QString english = appLocalizations().addressUnencrypted();
    for (const char* locale : {"ru", "ja", "fa"}) {
        AppLocalizations::load(LocaleRecord{QString::fromLatin1(locale), std::nullopt, std::nullopt});
        open();
        tap(find<QPushButton>(u"bindButton"_s));
        ASSERT_TRUE(waitUntil([&] { return dialog<WebDAVFormDialog>(); })) << locale;
        WebDAVFormDialog* form = dialog<WebDAVFormDialog>();
        form->addressField()->setText(u"http://nas.lan:5005/dav"_s);
        EXPECT_EQ(form->unencryptedLine()->text(), appLocalizations().addressUnencrypted()) << locale;
        // Matching the loaded texts is not enough, because a language lacking this entry could
        // give the English sentence on both sides. This check catches that.
        EXPECT_NE(form->unencryptedLine()->text(), english) << locale;
    }
    // The loaded texts are shared by the whole process, so English is put back for the tests that
    // follow.
    AppLocalizations::load(LocaleRecord{u"en"_s, std::nullopt, std::nullopt});
}

// The form's fields have only an icon beside them: opened with the keyboard, each is named for a
// screen reader by what it asks for, in the chosen language.
TEST_F(BackupPageTest, TheWebDAVFormsFieldsAreNamedInTheChosenLanguage)
{
    // Gives the name a screen reader would be told. A field without an accessible interface gives
    // an empty string, which fails the comparison instead of crashing.
    const auto nameOf = [](QWidget* field) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
        return accessible ? accessible->text(QAccessible::Name) : QString();
    };
    for (const char* locale : {"en", "fa"}) {
        AppLocalizations::load(LocaleRecord{QString::fromLatin1(locale), std::nullopt, std::nullopt});
        open();
        auto* bind = find<QPushButton>(u"bindButton"_s);
        ASSERT_TRUE(bind) << locale;
        bind->setFocus(Qt::TabFocusReason);
        // Space presses the focused button, so the form is reached here without the mouse.
        QTest::keyClick(bind, Qt::Key_Space);
        ASSERT_TRUE(waitUntil([&] { return dialog<WebDAVFormDialog>(); })) << locale;
        WebDAVFormDialog* form = dialog<WebDAVFormDialog>();
        const AppLocalizations& texts = appLocalizations();
        EXPECT_EQ(nameOf(form->addressField()), texts.address()) << locale;
        EXPECT_EQ(nameOf(form->accountField()), texts.account()) << locale;
        EXPECT_EQ(nameOf(form->passwordField()), texts.password()) << locale;
    }
    AppLocalizations::load(LocaleRecord{u"en"_s, std::nullopt, std::nullopt});
}

TEST_F(BackupPageTest, EditingResetsTheFileNameAndDeletingBringsBackTheBindRow)
{
    // Starts from a name other than the default, so the reset to backup.zip can be seen. The form
    // is saved with nothing changed, and the file name still goes back.
    w.f.providers->appDAVSetting.set(DAV{kAccount.uri, kAccount.user, kAccount.password, u"other.zip"_s});
    open();
    tap(find<QPushButton>(u"editButton"_s));
    ASSERT_TRUE(waitUntil([&] { return dialog<WebDAVFormDialog>(); }));
    EXPECT_EQ(dialog<WebDAVFormDialog>()->addressField()->text(), kAccount.uri);
    tap(dialog<WebDAVFormDialog>()->saveButton());
    ASSERT_TRUE(waitUntil([&] { return !dialog<WebDAVFormDialog>(); }));
    EXPECT_EQ(w.f.providers->appDAVSetting.value()->fileName, u"backup.zip"_s);
    // Saved unchanged values still make a new client with a new connectivity test.
    ASSERT_TRUE(waitUntil([&] { return w.clientsMade.size() == 2; })) << "w.clientsMade.size()";

    tap(find<QPushButton>(u"editButton"_s));
    ASSERT_TRUE(waitUntil([&] { return dialog<WebDAVFormDialog>(); }));
    tap(dialog<WebDAVFormDialog>()->deleteButton());
    ASSERT_TRUE(waitUntil([&] { return find<ListItem>(u"bindRow"_s); }));
    EXPECT_EQ(w.f.providers->appDAVSetting.value(), std::nullopt);
}

// The row the form was opened from is made anew when the account changes; the focus still goes
// back to its button (Edit, or Bind once the account is deleted), not to the local Backup row a
// Space would start.
TEST_F(BackupPageTest, AfterTheWebDAVFormTheFocusIsBackOnTheRowsButton)
{
    // One way through the form: whether an account exists at the start, which button opens it,
    // whether it is closed with Delete or Save, and the object name that must have the focus
    // afterwards.
    struct Case {
        const char* name;
        bool bound;
        QString opener;
        bool remove;
        QString focused;
    };
    const Case cases[] = {
        {"bind and save", false, u"bindButton"_s, false, u"editButton"_s},
        {"edit and save", true, u"editButton"_s, false, u"editButton"_s},
        {"edit and delete", true, u"editButton"_s, true, u"bindButton"_s},
    };
    for (const Case& c : cases) {
        // Sets the starting account for each case, because the world still holds what the previous
        // case left. Both branches have to be an optional, or the conditional expression would
        // have no common type.
        w.f.providers->appDAVSetting.set(c.bound ? std::optional<DAV>(kAccount) : std::nullopt);
        open();
        // Qt reports a focus widget only for the active window, so without this step focusWidget()
        // could be null however correct the page is.
        QApplication::setActiveWindow(&window->navigator);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window->navigator)) << c.name;
        auto* opener = find<QPushButton>(c.opener);
        ASSERT_TRUE(opener) << c.name;
        opener->setFocus(Qt::TabFocusReason);
        QTest::keyClick(opener, Qt::Key_Space);
        ASSERT_TRUE(waitUntil([&] { return dialog<WebDAVFormDialog>(); })) << c.name;
        WebDAVFormDialog* form = dialog<WebDAVFormDialog>();
        // With a bound account the form comes filled in. Only an unbound one needs texts, or Save
        // would show errors and keep the dialog open.
        if (!c.bound) {
            form->addressField()->setText(kAccount.uri);
            form->accountField()->setText(kAccount.user);
            form->passwordField()->setText(kAccount.password);
        }
        QPushButton* close = c.remove ? form->deleteButton() : form->saveButton();
        ASSERT_TRUE(close) << c.name;
        close->setFocus(Qt::TabFocusReason);
        QTest::keyClick(close, Qt::Key_Space);
        ASSERT_TRUE(waitUntil([&] { return !dialog<WebDAVFormDialog>(); })) << c.name;
        QCoreApplication::processEvents();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused) << c.name;
        // Compared by name and not by pointer: the button the form was opened from may have been
        // destroyed with its row.
        EXPECT_EQ(focused->objectName(), c.focused) << c.name;
        EXPECT_TRUE(focused->isVisible()) << c.name;
        // The window has to go before the next case sets the account, or the old page would react
        // to that change too.
        window.reset();
    }
}

// The arrows move between the two recovery choices, Down and Up, and Right and Left in the
// reading direction (turned round right to left); at either end they stay.
TEST_F(BackupPageTest, TheArrowsMoveBetweenTheRecoveryChoices)
{
    // A locale, the keys pressed in order, and the row that must hold the focus after the last
    // one. An empty list checks where the focus starts.
    struct Case {
        const char* locale;
        QList<Qt::Key> keys;
        QString focused;
    };
    // The Profiles row comes first and has the focus at the start. In "en", Down then Down ends on
    // the All row, since the second press has nowhere to go. In "fa", Left is the forward key:
    // Left moves to All, Right moves back to Profiles, and Right alone stays.
    const Case cases[] = {
        {"en", {}, u"recoveryProfilesRow"_s},
        {"en", {Qt::Key_Down}, u"recoveryAllRow"_s},
        {"en", {Qt::Key_Down, Qt::Key_Down}, u"recoveryAllRow"_s},
        {"en", {Qt::Key_Down, Qt::Key_Up}, u"recoveryProfilesRow"_s},
        {"en", {Qt::Key_Up}, u"recoveryProfilesRow"_s},
        {"en", {Qt::Key_Right}, u"recoveryAllRow"_s},
        {"en", {Qt::Key_Right, Qt::Key_Left}, u"recoveryProfilesRow"_s},
        {"fa", {Qt::Key_Down}, u"recoveryAllRow"_s},
        {"fa", {Qt::Key_Left}, u"recoveryAllRow"_s},
        {"fa", {Qt::Key_Left, Qt::Key_Right}, u"recoveryProfilesRow"_s},
        {"fa", {Qt::Key_Right}, u"recoveryProfilesRow"_s},
    };
    for (const Case& c : cases) {
        AppLocalizations::load(LocaleRecord{QString::fromLatin1(c.locale), std::nullopt, std::nullopt});
        // The direction is set here explicitly and before open(), along with the language. The
        // locale is a C string, so it is compared through a string_view, which compares characters
        // and not pointers.
        QGuiApplication::setLayoutDirection(c.locale == std::string_view("fa") ? Qt::RightToLeft : Qt::LeftToRight);
        open();
        QApplication::setActiveWindow(&window->navigator);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window->navigator)) << c.locale;
        auto* row = find<ListItem>(u"localRecoveryRow"_s);
        ASSERT_TRUE(row);
        row->setFocus(Qt::TabFocusReason);
        QTest::keyClick(row, Qt::Key_Space);
        ASSERT_TRUE(waitUntil([&] { return dialog<RecoveryOptionsDialog>(); })) << c.locale;
        QCoreApplication::processEvents();
        for (Qt::Key key : c.keys) {
            // The focus widget is read anew for each key, because the previous key may have moved
            // the focus to the other row.
            ASSERT_TRUE(QApplication::focusWidget()) << c.locale;
            QTest::keyClick(QApplication::focusWidget(), key);
        }
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused) << c.locale;
        EXPECT_EQ(focused->objectName(), c.focused) << c.locale << " after " << c.keys.size() << " keys";
        // Escape leaves the dialog without choosing, so no recovery starts between the cases.
        QTest::keyClick(focused, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !dialog<RecoveryOptionsDialog>(); })) << c.locale;
        window.reset();
    }
    // Direction and language are application-wide, so both go back to their usual values for later
    // tests.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    AppLocalizations::load(LocaleRecord{u"en"_s, std::nullopt, std::nullopt});
}

TEST_F(BackupPageTest, TheIndicatorShowsTheConnectivityTestOfTheNewestClient)
{
    w.pingStatus = 401;
    w.f.providers->appDAVSetting.set(kAccount);
    open();
    // The ping result is an optional. While the test is still running it is empty, and an empty
    // optional equals neither false nor true, so this waits for a real failure and not just for a
    // client.
    ASSERT_TRUE(waitUntil([&] { return page->client() && page->client()->pingResult() == false; }));
    QWidget* indicator = find<QWidget>(u"davConnectivity"_s);
    ASSERT_TRUE(indicator);
    // The rows stay whatever the test says.
    EXPECT_TRUE(find<ListItem>(u"remoteBackupRow"_s));

    // Changed before the rename, because the rename makes a new client that sends its own OPTIONS
    // request and must get the new status.
    w.pingStatus = 200;
    w.host.inputAnswer = u"two.zip"_s;
    tap(find<InputRow>(u"fileRow"_s));
    ASSERT_TRUE(waitUntil([&] { return w.f.providers->appDAVSetting.value()->fileName == u"two.zip"_s; }))
        << "w.f.providers->appDAVSetting.value()->fileName";
    EXPECT_EQ(w.host.lastInput->resetValue, u"backup.zip"_s);
    ASSERT_TRUE(waitUntil([&] { return page->client() && page->client()->pingResult() == true; }));
    // One client from open() and one from the rename.
    EXPECT_EQ(w.clientsMade.size(), 2);

    // An empty answer stands for a cancelled input dialog, which must leave the file name alone.
    w.host.inputAnswer.reset();
    tap(find<InputRow>(u"fileRow"_s));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.f.providers->appDAVSetting.value()->fileName, u"two.zip"_s);
}

TEST_F(BackupPageTest, WebDAVBackupAndRecoveryGoThroughTheClient)
{
    w.f.providers->appDAVSetting.set(kAccount);
    open();
    tap(find<ListItem>(u"remoteBackupRow"_s));
    ASSERT_TRUE(waitUntil([&] { return w.services.messages.size() == 1; })) << "w.services.messages.size()";
    // The fake server keeps the body of the PUT request, so this shows that the packed bytes
    // arrived whole. The recoveries below read the same bytes back.
    EXPECT_EQ(w.remoteFile, QByteArray("archive bytes"));
    EXPECT_EQ(w.services.messages.last(), std::pair(u"Backup"_s, u"Backup success"_s));

    struct Case {
        const char* row;
        RecoveryOption option;
    };
    for (const Case& c :
        {Case{"recoveryProfilesRow", RecoveryOption::onlyProfiles}, Case{"recoveryAllRow", RecoveryOption::all}}) {
        // Cleared in each round so that a size of 1 means this round's restore and not the one
        // before.
        w.restored.clear();
        recover(u"remoteRecoveryRow"_s, QString::fromLatin1(c.row));
        ASSERT_TRUE(waitUntil([&] { return w.restored.size() == 1; })) << "w.restored.size()";
        EXPECT_EQ(w.restored.first(), std::pair(QByteArray("archive bytes"), c.option)) << c.row;
        ASSERT_TRUE(
            waitUntil([&] { return w.services.messages.last() == std::pair(u"Recovery"_s, u"Recovery success"_s); }));
    }
}

// Entries a backup may not bring back are left out; the user is told so, locally and over WebDAV.
TEST_F(BackupPageTest, ARestoreThatSkippedEntriesSaysSo)
{
    w.f.providers->appDAVSetting.set(kAccount);
    // Put straight on the fake server, so the remote recovery has a file to fetch without a backup
    // being made first.
    w.remoteFile = QByteArray("archive bytes");
    w.picked = QByteArray("picked");
    w.skipped = QStringList{u"Skipped backup entry \"core.pid\": not restorable"_s};
    open();
    const std::pair expected(u"Recovery"_s,
        u"Recovery success, but some entries of the backup were skipped (details in the log)"_s);
    // Both ways of recovery must give the same message. The list is cleared for each row so that
    // the count of 1 belongs to that row.
    for (const QString& row : {u"localRecoveryRow"_s, u"remoteRecoveryRow"_s}) {
        w.services.messages.clear();
        recover(row, u"recoveryAllRow"_s);
        ASSERT_TRUE(waitUntil([&] { return w.services.messages.size() == 1; })) << row.toStdString();
        EXPECT_EQ(w.services.messages.last(), expected) << row.toStdString();
    }
}

TEST_F(BackupPageTest, AWebDAVRecoveryWithoutABackupShowsTheFailureTitledRecovery)
{
    // The server holds no file, so its GET answers 404. The empty restored list below shows that
    // the page stops there and hands nothing to the restore.
    w.f.providers->appDAVSetting.set(kAccount);
    open();
    recover(u"remoteRecoveryRow"_s, u"recoveryAllRow"_s);
    ASSERT_TRUE(waitUntil([&] { return messageDialog(); }));
    EXPECT_EQ(messageDialog()->title(), u"Recovery"_s);
    EXPECT_TRUE(w.restored.isEmpty());
}

TEST_F(BackupPageTest, LocalRecoveryAsksTheOptionThenTheFile)
{
    open();
    // Dismissed: no file is asked for.
    tap(find<ListItem>(u"localRecoveryRow"_s));
    ASSERT_TRUE(waitUntil([&] { return dialog<RecoveryOptionsDialog>(); }));
    window->navigator.maybePop();
    ASSERT_TRUE(waitUntil([&] { return !dialog<RecoveryOptionsDialog>(); }));
    EXPECT_EQ(w.picks, 0);

    // No file picked: nothing restored.
    recover(u"localRecoveryRow"_s, u"recoveryProfilesRow"_s);
    // pickFile() counts the call although it returns no file, so the wait ends when the user has
    // been asked.
    ASSERT_TRUE(waitUntil([&] { return w.picks == 1; })) << "w.picks";
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.restored.isEmpty());

    w.picked = QByteArray("picked");
    // The fake restore records its input before it throws, so the attempt can be checked below
    // although it failed.
    w.restoreFailure = u"invalid backup file"_s;
    recover(u"localRecoveryRow"_s, u"recoveryAllRow"_s);
    ASSERT_TRUE(waitUntil([&] { return messageDialog(); }));
    EXPECT_EQ(messageDialog()->title(), u"Recovery"_s);
    EXPECT_EQ(messageDialog()->messageLabel()->text(), u"invalid backup file"_s);
    EXPECT_EQ(w.restored.first(), std::pair(QByteArray("picked"), RecoveryOption::all));
    EXPECT_TRUE(w.services.messages.isEmpty());
}

}  // namespace
}  // namespace veskar
