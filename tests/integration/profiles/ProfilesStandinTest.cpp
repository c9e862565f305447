#include "app/HomeProfiles.h"
#include "fakes/FakeScreenServices.h"
#include "fakes/StubHttpServer.h"
#include "pages/editor/CodeEditorControl.h"
#include "pages/editor/EditorPage.h"
#include "pages/profiles/EditProfilePage.h"
#include "pages/profiles/ProfileItem.h"
#include "pages/profiles/ProfilesPage.h"
#include "pages/profiles/ReorderProfiles.h"
#include "support/StandinControllerFixture.h"
#include "widgets/NamedRoutes.h"
#include "widgets/Navigator.h"
#include "widgets/Route.h"
#include "widgets/TestSupport.h"

#include <QPushButton>
#include <QTest>

#include <atomic>

namespace veskar {
namespace {

using namespace std::chrono_literals;

// Served for every download and also set as the edited text, so the local file, first written from
// kProfile, must end up byte for byte equal to this.
constexpr const char* kServed = R"(proxies:
  - {name: SG, type: socks5, server: 127.0.0.1, port: 9}
proxy-groups:
  - {name: Proxy, type: select, proxies: [SG]}
rules:
  - MATCH,Proxy
)";

class ProfilesStandinTest : public StandinControllerFixture {
protected:
    void SetUp() override
    {
        start();
        // While this is false, the controller's addProfileFormURL() downloads nothing and returns
        // no id.
        loading.mounted = true;
        screens.clockSource = &scheduler.clock();
        screens.answer = false;
        home = std::make_unique<HomeProfiles>(HomeProfiles::Parts{*controller, *providers, *selectors, *profileFiles,
            *core, *picker, screens, loading, state->scheduler(), routes});
        addEditorRoute(routes, screens);
    }

    QStringList ids() const
    {
        QStringList out;
        for (const Profile& p : providers->profiles.value()) {
            out.append(p.id);
        }
        return out;
    }

    FakeScreenServices screens;
    ScopedTheme instant{instantRoutes()};
    Navigator navigator;
    NamedRoutes routes{&navigator};
    // Declared last and so destroyed first, before the routes and screens it was built from.
    std::unique_ptr<HomeProfiles> home;
};

TEST_F(ProfilesStandinTest, AddEditReorderRefreshAndDeleteAgainstTheRealCore)
{
    // Declared ahead of the server, whose handler holds a reference to it, and atomic so the count
    // holds whichever thread runs the handler.
    std::atomic<int> downloads = 0;
    StubHttpServer web([&downloads](const StubRequest&) {
        ++downloads;
        return StubReply{200,
            {{"Content-Type", "text/plain"}, {"subscription-userinfo", "upload=1; download=2; total=1024"}}, kServed,
            StubReply::Mode::respond};
    });
    const QString address = web.origin() + QStringLiteral("/sub");

    // From a link: downloaded, checked by the core, stored and made current.
    home->addProfileFormURL(address);
    ASSERT_TRUE(runUntil([this] { return providers->profiles.value().size() == 1; }));
    const Profile linked = providers->profiles.value()[0];
    EXPECT_EQ(linked.url, address);
    EXPECT_EQ(providers->currentProfileId.value(), linked.id);
    EXPECT_EQ(downloads.load(), 1);

    // From a file.
    const QString picked = dir.filePath(QStringLiteral("local.yaml"));
    {
        QFile file(picked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kProfile);
    }
    files.file = picked;
    home->addProfileFormFile();
    ASSERT_TRUE(runUntil([this] { return providers->profiles.value().size() == 2; }));
    const Profile local = providers->profiles.value()[1];
    EXPECT_EQ(local.label, QStringLiteral("local.yaml"));
    EXPECT_TRUE(QFile::exists(paths->getProfilePath(local.id)));

    // Its text edited in the editor: the core rejects a broken text and takes a good one.
    auto* root = new QWidget;
    navigator.resize(1000, 700);
    navigator.setRootPage(root);
    navigator.show();
    QPointer<EditProfilePage> edit = EditProfilePage::open(home->context(), root, local, QStringLiteral("Edit"));
    ASSERT_TRUE(edit);
    // The task is held, not awaited, because the editor it opens still has to be driven; it is
    // awaited after the accepted save.
    auto editing = edit->editFile();
    EditorPage* editor = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (editor = navigator.findChild<EditorPage*>()) != nullptr; }));
    EXPECT_EQ(editor->editor().text(), QString::fromUtf8(kProfile));
    editor->editor().appendTyped(QStringLiteral("proxy-groups: [[[\n"));
    awaitTask(edit->saveEdit(editor, editor->editor().text()));
    EXPECT_TRUE(Route::of(editor)->isOpen()) << "a text the core rejects stays in the editor";
    ASSERT_EQ(screens.messages.size(), 1);
    editor->editor().setText(QString::fromUtf8(kServed));
    awaitTask(edit->saveEdit(editor, editor->editor().text()));
    awaitTask(std::move(editing));
    // The accepted text is only pending on the page at this point; the stored file is compared
    // after save().
    ASSERT_TRUE(edit->hasPendingFile());
    awaitTask(edit->save());
    {
        QFile stored(paths->getProfilePath(local.id));
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        EXPECT_EQ(stored.readAll(), QByteArray(kServed));
    }

    // Reordered.
    auto* page = new ProfilesPage(home->context());
    Navigator pages;
    pages.resize(1000, 700);
    pages.setRootPage(page);
    pages.show();
    auto sorting = page->showReorder();
    ReorderProfiles* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = pages.findChild<ReorderProfiles*>()) != nullptr; }));
    // Moves index 1 to index 0, turning [linked, local] into [local, linked]; the stored order is
    // checked after the confirm button ends the task.
    sheet->drop(1, 0);
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("reorderConfirm")), Qt::LeftButton);
    awaitTask(std::move(sorting));
    EXPECT_EQ(ids(), (QStringList{local.id, linked.id}));

    // Refreshed from its own address.
    awaitTask(page->card(linked.id)->sync());
    // One download for adding and one for this refresh make 2; the file import, edit and reorder
    // asked the server for nothing.
    EXPECT_EQ(downloads.load(), 2);
    EXPECT_FALSE(Profile::getProfile(providers->profiles.value(), linked.id)->isUpdating);

    // Deleted: its file goes.
    screens.answer = true;
    const QString linkedFile = paths->getProfilePath(linked.id);
    ASSERT_TRUE(QFile::exists(linkedFile));
    awaitTask(page->card(linked.id)->remove());
    EXPECT_EQ(ids(), QStringList{local.id});
    // The list is checked at once, but the file may go a little later, so its removal is waited
    // for.
    EXPECT_TRUE(runUntil([&] { return !QFile::exists(linkedFile); }));
}

}  // namespace
}  // namespace veskar
