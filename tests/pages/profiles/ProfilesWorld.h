/*
 * Surrounds the profile screens with an in-memory application for tests. A page built on the
 * world's context calls its operations on the world, which changes the state fixture's providers,
 * notes the request, or both. A test scripts the answers first, through the failures, the gate,
 * the files and the core's replies, then drives the page and reads the records and the stored
 * profiles. The window helper shows such a page inside a navigator, and the editor fakes carry
 * save and leave back to the test or to the owner of the text.
 */
#pragma once

#include "fakes/FakeScreenServices.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "pages/editor/EditorContext.h"
#include "pages/editor/EditorPage.h"
#include "pages/home/Navigation.h"
#include "pages/profiles/ProfilesActions.h"
#include "pages/profiles/ProfilesContext.h"
#include "pages/scan/ScanContext.h"
#include "panel/ProfilesSync.h"
#include "support/StateFixture.h"
#include "widgets/Navigator.h"
#include "widgets/TestSupport.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QLabel>

#include <map>

namespace veskar {

/// Holds the refreshes until the test opens it.
class Gate : public QObject {
    Q_OBJECT
public:
    // The flag is set before the signal goes out. Refreshes already waiting are woken by the
    // signal, and one that starts later sees the flag and does not wait for a signal that has
    // already passed.
    void open()
    {
        isOpen = true;
        emit opened();
    }
    bool isOpen = false;
signals:
    void opened();
};

/// The opener's save and leave as each test gives them; without a leave handler the page may go.
struct FakeEditorOpener final : EditorActions {
    // Without a handler the text is dropped and the page is left as it is.
    void save(EditorPage* page, QString text) override
    {
        if (onSave) {
            onSave(page, text);
        }
    }
    QCoro::Task<bool> mayLeave(EditorPage* page, QString text) override
    {
        if (!onLeave) {
            co_return true;
        }
        // The handler's task may suspend, so a test can leave the question open and look at the
        // page before it answers.
        auto asking = onLeave(page, text);
        co_return co_await std::move(asking);
    }
    std::function<void(EditorPage*, QString)> onSave;
    std::function<QCoro::Task<bool>(EditorPage*, QString)> onLeave;
};

/// The editor's save and leave sent to the owner of the text, as the application's link does.
struct FakeEditorLink final : EditorActions {
    explicit FakeEditorLink(EditedTextOwner* textOwner) : owner(textOwner) { }
    void save(EditorPage* page, QString text) override { owner->save(page, text); }
    QCoro::Task<bool> mayLeave(EditorPage* page, QString text) override { return owner->mayLeave(page, text); }
    // Not owned and used without a check, so it must be non-null and still exist at each call.
    EditedTextOwner* owner;
};

/// Counts the scanner's picture button presses.
struct FakeScanActions final : ScanActions {
    void scanImage() override { ++imagePicks; }
    int imagePicks = 0;
};

/// The profile screens' surroundings: a store whose navigation lists the profiles page, and
/// the application's operations as fakes that record what they were asked (the world is the
/// actions). Answers are scripted per profile id.
struct ProfilesWorld : ProfilesActions {
    ProfilesWorld()
        : theme(instantRoutes()), registered(registerProfiles(navigation)),
          f(&navigation), context{services, *f.providers, *f.selectors, *this, sync}
    {
        // Loaded before a test can build its widgets, so that they find English texts.
        AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
        // Lies between 700 and 1049, which the column rule turns into two columns.
        f.providers->viewWidth.set(1000);
        clock = QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
        // The services and the file times below share this fixed noon in UTC, so ages shown on
        // screen do not depend on the day or time zone of the run.
        services.time.set(clock);
        services.answer = false;
    }

    // Returns a value only so that it can initialise a member and thereby run between the building
    // of `navigation` and of `f`.
    static bool registerProfiles(Navigation& navigation)
    {
        navigation.registerPage(PageLabel::profiles, [](QWidget* parent) -> QWidget* { return new QLabel(parent); });
        return true;
    }

    static Profile subscription(const QString& id, std::optional<QString> label = std::nullopt)
    {
        Profile p = StateFixture::profile(id, std::move(label));
        // Ending the address with the id gives profiles with different ids different addresses, so
        // a match by address cannot hit the wrong one.
        p.url = QStringLiteral("https://sub.example/") + id;
        p.autoUpdateDuration = Profile::kDefaultAutoUpdateDuration;
        return p;
    }
    static Profile file(const QString& id, std::optional<QString> label = std::nullopt)
    {
        Profile p = StateFixture::profile(id, std::move(label));
        p.autoUpdateDuration = Profile::kDefaultAutoUpdateDuration;
        return p;
    }
    // Meant for setup: it writes to the store without touching `reorders`. A braced list picks
    // this overload, while a QList goes to the counting override below.
    void setProfiles(std::initializer_list<Profile> profiles) { f.providers->profiles.set(QList<Profile>(profiles)); }
    // Returns a copy, so call it again after each step instead of keeping the result.
    QList<Profile> stored() const { return f.providers->profiles.value(); }
    std::optional<Profile> storedProfile(const QString& id) const { return Profile::getProfile(stored(), id); }

    // ProfilesActions.
    void setCurrentProfileId(const QString& id) override { f.providers->currentProfileId.set(id); }
    void setProfile(const Profile& profile) override { f.providers->profiles.setProfile(profile); }
    void setProfiles(const QList<Profile>& profiles) override
    {
        ++reorders;
        f.providers->profiles.set(profiles);
    }
    // Every profile is stored and its id noted, but `applies` grows only for the current one. With
    // a current and b saved, `autoApplied` gains b and `applies` stays the same.
    void setProfileAndAutoApply(const Profile& profile) override
    {
        f.providers->profiles.setProfile(profile);
        if (profile.id == f.providers->currentProfileId.value()) {
            ++applies;
        }
        autoApplied.append(profile.id);
    }
    QCoro::Task<void> updateProfile(Profile profile) override
    {
        const Profile target = profile;
        // Noted before the wait, so a test can see the request while the gate still holds it.
        updated.append(target.id);
        if (gate && !gate->isOpen) {
            co_await qCoro(gate, &Gate::opened);
        }
        const auto failure = failures.find(target.id);
        if (failure != failures.end()) {
            // A failure before the refresh ran leaves the updating mark to the caller.
            throw std::runtime_error(failure->second.toStdString());
        }
        // The store is read again because the profile may have been edited or deleted during the
        // wait. Clearing the mark on the present entry keeps such edits, and a deleted profile is
        // not written back.
        if (const std::optional<Profile> now = storedProfile(target.id); now && now->isUpdating) {
            f.providers->profiles.setProfile(now->copyWith({.isUpdating = false}));
        }
    }
    // Has nothing to wait for, so the record and the store are both changed when the call returns.
    // The entry in `files` stays.
    QCoro::Task<void> deleteProfile(QString id) override
    {
        deleted.append(id);
        f.providers->profiles.deleteProfileById(id);
        co_return;
    }
    // Only noted, never run; a test that wants the refresh has to call updateProfile itself.
    void updateProfileLater(Profile profile) override { laterUpdates.append(profile); }
    void addProfileFormURL(QString url) override { addedLinks.append(url); }
    void addProfileFormFile() override { ++filePicks; }
    void addProfileFormQrCode() override { ++qrPicks; }
    std::optional<FileInfo> fileInfo(const QString& id) const override
    {
        if (!files.count(id)) {
            return std::nullopt;
        }
        // The size is that of the scripted bytes, and the time is one hour before `clock`, so
        // 11:00 at the start.
        return FileInfo{files.at(id).size(), clock.addSecs(-3600)};
    }
    QCoro::Task<std::optional<QByteArray>> readFile(QString id) override
    {
        // Tells a missing file, which gives no value, from an empty one, which gives zero bytes.
        if (!files.count(id)) {
            co_return std::nullopt;
        }
        co_return files.at(id);
    }
    QCoro::Task<Profile> saveFile(Profile profile, QByteArray bytes) override
    {
        const Profile target = profile;
        const QByteArray content = bytes;
        // An objection is thrown before `files` is touched, so the earlier content survives a
        // refused save. On success the new date is only in the returned profile; storing that is
        // left to the caller.
        if (!coreObjection.isEmpty()) {
            throw std::runtime_error(coreObjection.toStdString());
        }
        files[target.id] = content;
        co_return target.copyWith({.lastUpdateDate = PreciseDateTime(clock)});
    }
    QCoro::Task<QString> validateConfig(QString text) override
    {
        checked.append(text);
        // Silence is an exception, whereas an objection is an ordinary result holding its text.
        // The checked text is noted in both cases.
        if (coreSilent) {
            throw std::runtime_error("The core did not answer in time");
        }
        co_return QString(coreObjection);
    }
    QCoro::Task<std::optional<ProfileUpload>> pickFile() override
    {
        co_return std::optional<ProfileUpload>(pickedFile);
    }
    QCoro::Task<bool> exportFile(QString suggestedName, QByteArray bytes) override
    {
        exports.append({suggestedName, bytes});
        co_return true;
    }
    // The editor over the window, as the application's route opens it.
    QCoro::Task<std::optional<QString>> editText(QWidget* opener, QString title, QString content,
        EditedTextOwner* owner) override
    {
        // The link and the context live in this coroutine's frame, so they last until the editor
        // has closed and its result is passed on.
        FakeEditorLink link(owner);
        const EditorContext editor{services, &link};
        auto opening = EditorPage::open(opener, editor, title, content);
        co_return co_await std::move(opening);
    }

    // Pushes and closes take effect at once.
    ScopedTheme theme;
    // Members are built in the order they are declared, whatever the constructor's list says. The
    // page must be registered before `f` receives the navigation, and `context` must come after
    // `services`, `f` and `sync`, from which it is made.
    Navigation navigation;
    bool registered;
    StateFixture f;
    ProfilesSync sync;
    FakeScreenServices services;
    ProfilesContext context;
    QDateTime clock;

    // Scripted answers.
    std::map<QString, QString> failures;  // id -> the update's failure
    // Not owned. Null lets refreshes run straight through; a set gate must exist for as long as a
    // refresh waits on it.
    Gate* gate = nullptr;
    std::map<QString, QByteArray> files;  // id -> the profile file
    // Read by both saveFile, which throws it, and validateConfig, which returns it.
    QString coreObjection;
    bool coreSilent = false;
    std::optional<ProfileUpload> pickedFile;

    // What was asked.
    QStringList updated;
    QStringList deleted;
    QList<Profile> laterUpdates;
    QStringList addedLinks;
    QStringList autoApplied;
    int applies = 0;
    int reorders = 0;
    int filePicks = 0;
    int qrPicks = 0;
    QStringList checked;
    QList<std::pair<QString, QByteArray>> exports;
};

/// A window with a navigator whose root page is `content`.
struct ProfilesWindow {
    // The size is set before showing, so the first layout already uses it, and pending events are
    // handled so that a test can read positions at once. The world's viewWidth is not touched
    // here: a test with another size must set that too.
    explicit ProfilesWindow(QWidget* content, QSize size = {1000, 700})
    {
        navigator.resize(size);
        navigator.setRootPage(content);
        navigator.show();
        QCoreApplication::processEvents();
    }
    Navigator navigator;
};

}  // namespace veskar
