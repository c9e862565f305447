/*
 * Drives the profile edit page on a real navigator and checks what each way of leaving it does to
 * the stored profile and its file. A test fills a ProfilesWorld, opens the page through
 * OpenEditPage, changes fields or brings in a text, and awaits the page's own task before reading
 * what the world recorded. A text that was uploaded or edited stays pending on the page until save
 * writes it. Answers to questions and the core's verdict are set in advance, before the task that
 * needs them.
 */
#include "pages/profiles/EditProfilePage.h"
#include "ProfilesWorld.h"
#include "pages/editor/CodeEditorControl.h"
#include "pages/editor/EditorPage.h"
#include "support/AwaitTask.h"
#include "widgets/CommonChip.h"
#include "widgets/GrowingTextField.h"
#include "widgets/PlainLabel.h"
#include "widgets/Route.h"
#include "widgets/Switch.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;

// Durations are stored in microseconds: the usual 1440 minutes come to 86400000000, which needs 64
// bits.
constexpr qint64 kMinuteMicros = 60'000'000;

/// An edit page opened on the navigator as the card opens it.
struct OpenEditPage {
    // window is built around root, so root has to be declared first. The constructor returns only
    // once the route is open, since a test that acted earlier would work on a page still coming
    // in.
    OpenEditPage(ProfilesWorld& world, const Profile& profile) : root(new QWidget), window(root)
    {
        page = EditProfilePage::open(world.context, root, profile, QStringLiteral("Edit"));
        EXPECT_TRUE(waitUntil([this] { return Route::of(page) && Route::of(page)->isOpen(); }));
    }
    // page is a QPointer and turns null when the page is deleted, so this can be asked after a
    // save or a leave. The field accessors below dereference it and need the page to be alive.
    bool isOpen() const { return page && Route::of(page) && Route::of(page)->isOpen(); }
    QLineEdit* name() const { return page->findChild<QLineEdit*>(QStringLiteral("nameField")); }
    // Null for a file profile, which has no address field.
    GrowingTextField* url() const { return page->findChild<GrowingTextField*>(QStringLiteral("urlField")); }
    QLineEdit* interval() const { return page->findChild<QLineEdit*>(QStringLiteral("intervalField")); }
    Switch* autoUpdate() const { return page->findChild<Switch*>(QStringLiteral("autoUpdateSwitch")); }

    QWidget* root;
    ProfilesWindow window;
    QPointer<EditProfilePage> page;
};

TEST(EditProfilePageTest, TheFormOpensWithTheProfileAndTheFileRowOnlyWithAFile)
{
    ProfilesWorld world;
    Profile sub = ProfilesWorld::subscription(QStringLiteral("s"));
    world.setProfiles({sub});
    OpenEditPage open(world, sub);
    EXPECT_EQ(open.name()->text(), QString()) << "no label: an empty name";
    EXPECT_EQ(open.interval()->text(), QStringLiteral("1440"));
    // isVisibleTo asks whether the row itself is hidden within the page, whatever the state of the
    // window around it.
    EXPECT_FALSE(open.page->findChild<QWidget*>(QStringLiteral("fileRow"))->isVisibleTo(open.page));
    // The name is still empty here, so the task ends without closing the page and leaves the error
    // text showing.
    awaitTask(open.page->save());
    EXPECT_TRUE(open.isOpen()) << "a profile needs a name";
    EXPECT_TRUE(open.page->findChild<PlainLabel*>(QStringLiteral("nameError"))->isVisibleTo(open.page));
    world.files[QStringLiteral("t")] = "a: 1\n";
    // Not among the profiles given to the world: the form is filled from the profile passed to
    // open.
    const Profile withFile = ProfilesWorld::file(QStringLiteral("t"), QStringLiteral("T"));
    OpenEditPage second(world, withFile);
    EXPECT_TRUE(second.page->findChild<QWidget*>(QStringLiteral("fileRow"))->isVisibleTo(second.page));
    EXPECT_EQ(second.url(), nullptr) << "a file profile has no address";
}

// The file chip names the act of uploading a file; in Russian that is not the traffic legend's
// noun for the upload direction, though both once shared one text.
TEST(EditProfilePageTest, TheUploadChipAsksToUploadAFileInRussian)
{
    ProfilesWorld world;
    // Loaded before the page opens, so that the chip is built with the Russian texts.
    AppLocalizations::load(LocaleRecord{QStringLiteral("ru"), std::nullopt, std::nullopt});
    world.files[QStringLiteral("t")] = "a: 1\n";
    const Profile withFile = ProfilesWorld::file(QStringLiteral("t"), QStringLiteral("T"));
    world.setProfiles({withFile});
    OpenEditPage open(world, withFile);
    auto* chip = open.page->findChild<CommonChip*>(QStringLiteral("uploadFileChip"));
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->text(), u"Загрузить");
    EXPECT_EQ(appLocalizations().upload(), u"Отдача") << "the traffic legend keeps its noun";
}

TEST(EditProfilePageTest, SavePathsFollowWhatChanged)
{
    struct Case {
        const char* name;
        bool current;
        const char* newName;
        const char* newUrl;
        const char* interval;
        int applies;
        int laterUpdates;
        qint64 duration;
    };
    const QString url = QStringLiteral("https://sub.example/s");
    // A new name or interval is stored at once, and the profile is applied only if it is the
    // current one. A new address is not stored by the save: the changed profile goes to
    // laterUpdates and nothing is applied, even for the current profile. An interval of 30 is
    // stored as 30 * 60000000 = 1800000000 microseconds.
    const Case cases[] = {
        {"name only, current profile", true, "New", "https://sub.example/s", "1440", 1, 0, 1440 * kMinuteMicros},
        {"name only, another profile", false, "New", "https://sub.example/s", "1440", 0, 0, 1440 * kMinuteMicros},
        {"interval of 30", false, "S", "https://sub.example/s", "30", 0, 0, 30 * kMinuteMicros},
        {"address", true, "S", "https://sub.example/t", "1440", 0, 1, 1440 * kMinuteMicros},
    };
    for (const Case& c : cases) {
        ProfilesWorld world;
        const Profile sub = ProfilesWorld::subscription(QStringLiteral("s"), QStringLiteral("S"));
        // The second profile is there so that something else can be current in the rows where s is
        // not.
        world.setProfiles({sub, ProfilesWorld::file(QStringLiteral("other"))});
        world.f.providers->currentProfileId.set(c.current ? QStringLiteral("s") : QStringLiteral("other"));
        OpenEditPage open(world, sub);
        open.name()->setText(QString::fromUtf8(c.newName));
        open.url()->setText(QString::fromUtf8(c.newUrl));
        open.interval()->setText(QString::fromUtf8(c.interval));
        // By the time the task ends, the outcome is recorded in the world and the page has closed.
        awaitTask(open.page->save());
        EXPECT_EQ(world.applies, c.applies) << c.name;
        // An assertion, because the next line reads the first entry of the list.
        ASSERT_EQ(world.laterUpdates.size(), c.laterUpdates) << c.name;
        // Where the result is found depends on the path: a changed address leaves it in the queued
        // update, the other rows in the store.
        const Profile stored = c.laterUpdates ? world.laterUpdates[0] : *world.storedProfile(QStringLiteral("s"));
        EXPECT_EQ(stored.label, QString::fromUtf8(c.newName)) << c.name;
        EXPECT_EQ(stored.url, QString::fromUtf8(c.newUrl)) << c.name;
        EXPECT_EQ(stored.autoUpdateDuration, c.duration) << c.name;
        if (c.laterUpdates) {
            EXPECT_EQ(world.storedProfile(QStringLiteral("s"))->url, url) << "the refresh stores the new address";
        }
        EXPECT_FALSE(open.isOpen()) << c.name;
    }
}

TEST(EditProfilePageTest, AHiddenIntervalDoesNotBlockTheSave)
{
    ProfilesWorld world;
    const Profile sub = ProfilesWorld::subscription(QStringLiteral("s"), QStringLiteral("S"));
    world.setProfiles({sub});
    OpenEditPage open(world, sub);
    // Not a number, so it would be an invalid interval. It is typed while the field still shows;
    // the click then switches auto update off and hides the field.
    open.interval()->setText(QStringLiteral("soon"));
    open.autoUpdate()->click();
    EXPECT_FALSE(open.interval()->isVisibleTo(open.page));
    awaitTask(open.page->save());
    EXPECT_FALSE(open.isOpen());
    EXPECT_FALSE(world.storedProfile(QStringLiteral("s"))->autoUpdate);
    // The unusable text is dropped and the default duration stored, so switching auto update on
    // again later starts from a valid value.
    EXPECT_EQ(world.storedProfile(QStringLiteral("s"))->autoUpdateDuration, Profile::kDefaultAutoUpdateDuration);
}

TEST(EditProfilePageTest, ANewTextOfASubscriptionAsksAboutAutoUpdate)
{
    // Saying yes turns auto update off and saying no keeps it on; the new text is stored either
    // way. The question matters because a later update would replace the text just uploaded.
    for (const bool answer : {true, false}) {
        ProfilesWorld world;
        const Profile sub = ProfilesWorld::subscription(QStringLiteral("s"), QStringLiteral("S"));
        world.setProfiles({sub});
        world.files[QStringLiteral("s")] = "old: 1\n";
        world.pickedFile = ProfileUpload{QStringLiteral("new.yaml"), "new: 1\n"};
        OpenEditPage open(world, sub);
        awaitTask(open.page->upload());
        EXPECT_TRUE(open.page->hasPendingFile());
        // The size is that of the picked text, "new: 1" and its line break, 7 bytes, not that of
        // the old file.
        EXPECT_EQ(open.page->fileInfo()->size, 7);
        // Set between the two tasks because the question belongs to the save; the check below
        // finds exactly one question after both.
        world.services.answer = answer;
        awaitTask(open.page->save());
        ASSERT_EQ(world.services.questions.size(), 1);
        EXPECT_TRUE(world.services.questions[0].endsWith(appLocalizations().profileHasUpdate()));
        EXPECT_EQ(world.storedProfile(QStringLiteral("s"))->autoUpdate, !answer) << answer;
        EXPECT_EQ(world.files[QStringLiteral("s")], QByteArray("new: 1\n"));
        // No refresh may be queued, as it would fetch the subscription again over the uploaded
        // text.
        EXPECT_TRUE(world.laterUpdates.isEmpty());
        EXPECT_FALSE(open.isOpen());
    }
}

TEST(EditProfilePageTest, ATextTheCoreRejectsOnSaveKeepsThePageAndSaysWhy)
{
    ProfilesWorld world;
    const Profile file = ProfilesWorld::file(QStringLiteral("f"), QStringLiteral("F"));
    world.setProfiles({file});
    world.files[QStringLiteral("f")] = "old: 1\n";
    world.pickedFile = ProfileUpload{QStringLiteral("bad.yaml"), "bad"};
    // The upload takes the text without a complaint, and the objection surfaces at the save. The
    // single message expected below shows that the upload raised none.
    world.coreObjection = QStringLiteral("not a configuration");
    OpenEditPage open(world, file);
    awaitTask(open.page->upload());
    awaitTask(open.page->save());
    EXPECT_TRUE(open.isOpen());
    EXPECT_EQ(world.services.messages,
        (QList<std::pair<QString, QString>>{{appLocalizations().tip(), QStringLiteral("not a configuration")}}));
    // The check comes before the write, so a rejected text leaves the stored file as it was and
    // applies nothing.
    EXPECT_EQ(world.files[QStringLiteral("f")], QByteArray("old: 1\n"));
    EXPECT_TRUE(world.autoApplied.isEmpty());
}

TEST(EditProfilePageTest, LeavingAsksOnlyAfterTheFileChanged)
{
    ProfilesWorld world;
    const Profile file = ProfilesWorld::file(QStringLiteral("f"), QStringLiteral("F"));
    world.setProfiles({file});
    world.files[QStringLiteral("f")] = "old: 1\n";
    {
        // First part: a changed name alone is dropped without a question, and the stored label
        // stays F. The block ends this page before the second one opens on the same profile.
        OpenEditPage open(world, file);
        open.name()->setText(QStringLiteral("Changed"));
        awaitTask(open.page->requestLeave());
        EXPECT_FALSE(open.isOpen());
        EXPECT_TRUE(world.services.questions.isEmpty());
        EXPECT_EQ(world.storedProfile(QStringLiteral("f"))->label, QStringLiteral("F"));
    }
    world.pickedFile = ProfileUpload{QStringLiteral("new.yaml"), "new: 1\n"};
    // Declining means leaving without saving, not staying: the page closes and the old file is
    // kept.
    world.services.answer = false;
    OpenEditPage open(world, file);
    awaitTask(open.page->upload());
    awaitTask(open.page->requestLeave());
    EXPECT_EQ(world.services.questions,
        QStringList{appLocalizations().tip() + QStringLiteral(" | ") + appLocalizations().fileIsUpdate()});
    EXPECT_FALSE(open.isOpen());
    EXPECT_EQ(world.files[QStringLiteral("f")], QByteArray("old: 1\n")) << "not saved";
}

TEST(EditProfilePageTest, TheEditorSaveTakesOnlyATextTheCoreChecked)
{
    struct Case {
        const char* name;
        QString objection;
        bool silent;
        bool accepted;
    };
    // Silence from the core counts as a failure, just like an objection; only a positive answer
    // lets the text through.
    const Case cases[] = {
        {"accepted", {}, false, true},
        {"rejected: the core's message", QStringLiteral("line 2: bad indent"), false, false},
        {"no answer in time: an error, not valid", {}, true, false},
    };
    for (const Case& c : cases) {
        ProfilesWorld world;
        const Profile file = ProfilesWorld::file(QStringLiteral("f"), QStringLiteral("F"));
        world.setProfiles({file});
        world.files[QStringLiteral("f")] = "old: 1\n";
        world.coreObjection = c.objection;
        world.coreSilent = c.silent;
        OpenEditPage open(world, file);
        // The task is kept, not awaited, because it runs for as long as the editor is open, and
        // this test is what closes it. Awaiting it here would wait for something that cannot
        // happen yet.
        auto editing = open.page->editFile();
        EditorPage* editor = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (editor = open.window.navigator.findChild<EditorPage*>()) != nullptr; }));
        EXPECT_EQ(editor->editor().text(), QStringLiteral("old: 1\n"));
        editor->editor().appendTyped(QStringLiteral("new: 2\n"));
        awaitTask(open.page->saveEdit(editor, editor->editor().text()));
        // The core is given the whole text of the editor, the old line as well as the typed one,
        // exactly once.
        EXPECT_EQ(world.checked, QStringList{u"old: 1\nnew: 2\n"_s}) << c.name;
        if (c.accepted) {
            // An accepted save closes the editor, which lets the held task finish and leaves the
            // text pending on the page.
            awaitTask(std::move(editing));
            EXPECT_TRUE(world.services.messages.isEmpty()) << c.name;
            EXPECT_TRUE(open.page->hasPendingFile()) << c.name;
        } else {
            EXPECT_EQ(world.services.messages.size(), 1) << c.name;
            // Without an answer the core has no words of its own to show, so only the presence of
            // a message is checked.
            if (!c.objection.isEmpty()) {
                EXPECT_TRUE(world.services.messages[0].second.endsWith(c.objection)) << c.name;
            }
            EXPECT_TRUE(Route::of(editor)->isOpen()) << c.name;
            EXPECT_FALSE(open.page->hasPendingFile()) << c.name;
            // After a refusal the editor stays open, so it is closed by hand; otherwise the held
            // task would not end before the page and the world are destroyed.
            Route::of(editor)->close();
            awaitTask(std::move(editing));
        }
    }
}

TEST(EditProfilePageTest, LeavingTheEditorWithChangesAsksInTheProfilesName)
{
    ProfilesWorld world;
    const Profile file = ProfilesWorld::file(QStringLiteral("f"), QStringLiteral("F"));
    world.setProfiles({file});
    world.files[QStringLiteral("f")] = "old: 1\n";
    OpenEditPage open(world, file);
    auto editing = open.page->editFile();
    EditorPage* editor = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (editor = open.window.navigator.findChild<EditorPage*>()) != nullptr; }));
    // The result says whether the editor may close by itself. The text is compared with the one it
    // opened with, so an equal text passes without a question.
    EXPECT_TRUE(awaitTask(open.page->editorMayLeave(editor, QStringLiteral("old: 1\n")))) << "unchanged: no question";
    EXPECT_TRUE(world.services.questions.isEmpty());
    // Declining lets the editor go and drops the change. The question carries the profile's name,
    // F, as its title.
    world.services.answer = false;
    EXPECT_TRUE(awaitTask(open.page->editorMayLeave(editor, QStringLiteral("x: 1\n"))));
    EXPECT_EQ(world.services.questions, QStringList{QStringLiteral("F | ") + appLocalizations().hasCacheChange()});
    // Agreeing gives false because the save takes over and closes the editor itself. That ends the
    // held task, and the text is then pending on the page.
    world.services.answer = true;
    EXPECT_FALSE(awaitTask(open.page->editorMayLeave(editor, QStringLiteral("x: 1\n")))) << "confirmed: the save runs";
    awaitTask(std::move(editing));
    EXPECT_TRUE(open.page->hasPendingFile());
}

}  // namespace
}  // namespace veskar
