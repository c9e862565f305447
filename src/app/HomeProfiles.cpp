/*
 * Passes the profile screens' requests on to the controller, the profile files, the core or the
 * file picker, and holds the contexts those screens are built from. The one state kept here is a
 * mirror of the synchronisation value, fed by one notifier at a time. Asynchronous methods take
 * their arguments by value, so these stay in the coroutine's frame during the wait. editText opens
 * its page by name, so addEditorRoute has to run before it.
 */
#include "app/HomeProfiles.h"

#include "app/RouteNames.h"
#include "base/Picker.h"
#include "base/QrCodeReader.h"
#include "control/AppController.h"
#include "control/GlobalState.h"
#include "control/LoadingIndicator.h"
#include "control/Scheduler.h"
#include "control/StateProviders.h"
#include "l10n/AppLocalizations.h"
#include "pages/editor/EditorPage.h"
#include "pages/scan/ScanFrameSource.h"
#include "pages/scan/ScanPage.h"
#include "panel/SubscriptionUpdateNotifier.h"
#include "proxycore/ClashCore.h"
#include "proxycore/ProfileFiles.h"
#include "widgets/NamedRoutes.h"
#include "widgets/Navigator.h"

#include <QFile>
#include <QFileInfo>

namespace veskar {

// The contexts are given *this and m_sync, so m_sync has to stay declared before m_context. The
// editor context gets null actions: there is nobody to send a save to.
HomeProfiles::HomeProfiles(Parts parts)
    : m_parts(parts), m_context{parts.screens, parts.providers, parts.selectors, *this, m_sync},
      m_editor{parts.screens, nullptr}, m_scan{parts.screens, *this,
                                            [](const QImage& frame) { return QrCodeReader::readFirst(frame); },
                                            ScanContext::kFrameWait}
{ }

HomeProfiles::~HomeProfiles() = default;

// May be called again with another notifier: the old connection goes first, so changes in the
// former one no longer reach m_sync.
void HomeProfiles::followSync(SubscriptionUpdateNotifier& sync)
{
    QObject::disconnect(m_following);
    // The connection ends with either the notifier or m_sync, so the captured reference is not
    // used after that.
    m_following = QObject::connect(&sync, &SubscriptionUpdateNotifier::changed, &m_sync,
        [this, &sync] { m_sync.set(sync.value()); });
    // The signal tells only of later changes; without this copy the previous value would stay
    // until the next one.
    m_sync.set(sync.value());
}

void HomeProfiles::setCurrentProfileId(const QString& id)
{
    m_parts.providers.currentProfileId.set(id);
}

void HomeProfiles::setProfile(const Profile& profile)
{
    m_parts.controller.setProfile(profile);
}

void HomeProfiles::setProfiles(const QList<Profile>& profiles)
{
    m_parts.controller.setProfiles(profiles);
}

void HomeProfiles::setProfileAndAutoApply(const Profile& profile)
{
    m_parts.controller.setProfileAndAutoApply(profile);
}

QCoro::Task<void> HomeProfiles::updateProfile(Profile profile)
{
    const Profile target = profile;
    auto updating = m_parts.controller.updateProfile(target);
    co_await std::move(updating);
}

QCoro::Task<void> HomeProfiles::deleteProfile(QString id)
{
    const QString target = id;
    auto deleting = m_parts.controller.deleteProfile(target);
    co_await std::move(deleting);
}

// Returns at once, and drops the refresh altogether when the loading indicator is not mounted. The
// pause and the update form one task, so the indicator is given both.
void HomeProfiles::updateProfileLater(Profile profile)
{
    LoadingIndicator& loading = m_parts.loading;
    if (!loading.isMounted()) {
        return;
    }
    Scheduler& scheduler = m_parts.scheduler;
    AppController& controller = m_parts.controller;
    loading.loadingRun(
        [&scheduler, &controller, profile]() -> QCoro::Task<void> {
            // A lambda's captures belong to the closure, not to the coroutine's frame; this copy,
            // made before the first suspension, lasts until the update ends.
            const Profile target = profile;
            auto pause = scheduler.sleep(kUpdatePause);
            co_await std::move(pause);
            auto updating = controller.updateProfile(target);
            co_await std::move(updating);
        },
        appLocalizations().tip());
}

void HomeProfiles::addProfileFormURL(QString url)
{
    m_parts.controller.addProfileFormURL(url);
}

void HomeProfiles::addProfileFormFile()
{
    m_parts.controller.addProfileFormFile();
}

void HomeProfiles::addProfileFormQrCode()
{
    m_parts.controller.addProfileFormQrCode();
}

// Reads the disk on each call. An invalid id is turned away before a path is made from it; a
// folder at the path counts as no file.
std::optional<FileInfo> HomeProfiles::fileInfo(const QString& id) const
{
    if (!Profile::isValidId(id)) {
        return std::nullopt;
    }
    const QFileInfo info(m_parts.profileFiles.getFile(id));
    if (!info.isFile()) {
        return std::nullopt;
    }
    return FileInfo{info.size(), info.lastModified()};
}

// Keeps three outcomes apart: nullopt for an invalid id or a file that is not there, an exception
// for one that exists but cannot be opened, and otherwise the bytes. An empty file gives an empty
// array, not nullopt.
QCoro::Task<std::optional<QByteArray>> HomeProfiles::readFile(QString id)
{
    if (!Profile::isValidId(id)) {
        co_return std::nullopt;
    }
    QFile file(m_parts.profileFiles.getFile(id));
    if (!file.exists()) {
        co_return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(appLocalizations().failureProfileUnreadable(file.errorString()).toStdString());
    }
    co_return file.readAll();
}

QCoro::Task<Profile> HomeProfiles::saveFile(Profile profile, QByteArray bytes)
{
    const Profile target = profile;
    const QByteArray content = bytes;
    auto saving = m_parts.profileFiles.saveFile(target, content);
    co_return co_await std::move(saving);
}

QCoro::Task<QString> HomeProfiles::validateConfig(QString text)
{
    const QString checked = text;
    auto checking = m_parts.core.validateConfig(checked);
    co_return co_await std::move(checking);
}

QCoro::Task<std::optional<ProfileUpload>> HomeProfiles::pickFile()
{
    auto picking = m_parts.picker.pickerFile();
    const std::optional<PickedFile> picked = co_await std::move(picking);
    // No choice gives nullopt; a picked file without bytes still makes an upload.
    if (!picked) {
        co_return std::nullopt;
    }
    co_return ProfileUpload{picked->name, picked->bytes};
}

void HomeProfiles::scanImage()
{
    addProfileFormQrCode();
}

QCoro::Task<bool> HomeProfiles::exportFile(QString suggestedName, QByteArray bytes)
{
    const QString name = suggestedName;
    const QByteArray content = bytes;
    auto saving = m_parts.picker.saveFile(name, content);
    const std::optional<QString> path = co_await std::move(saving);
    co_return path.has_value();
}

namespace {

/// The editor's save and leave, sent to the owner of the text.
class EditorOwnerLink final : public EditorActions {
public:
    // The owner is not owned here and must not be null: both calls go through it unchecked.
    explicit EditorOwnerLink(EditedTextOwner* owner) : m_owner(owner) { }
    void save(EditorPage* page, QString text) override { m_owner->save(page, std::move(text)); }
    QCoro::Task<bool> mayLeave(EditorPage* page, QString text) override
    {
        return m_owner->mayLeave(page, std::move(text));
    }

private:
    EditedTextOwner* m_owner;
};

}  // namespace

QCoro::Task<std::optional<QString>> HomeProfiles::editText(QWidget*, QString title, QString content,
    EditedTextOwner* owner)
{
    // Lives as long as the editor is open: this task waits for it.
    EditorOwnerLink link(owner);
    // An empty title is allowed: the route then shows the translated one.
    EditorRequest request{std::move(title), std::move(content), &link};
    auto opening = push(m_parts.routes, RouteNames::editor, std::move(request));
    co_return co_await std::move(opening);
}

void addEditorRoute(NamedRoutes& routes, ScreenServices& screens)
{
    add(routes, RouteNames::editor, [&screens](const EditorRequest& request) -> QWidget* {
        const EditorContext context{screens, request.actions};
        if (request.title.isEmpty()) {
            // The route's title is the catalogue's, said again after a change of language.
            return EditorPage::framed(new EditorPage(context, appLocalizations().editor(), request.content),
                [] { return appLocalizations().editor(); });
        }
        return EditorPage::framed(new EditorPage(context, request.title, request.content));
    });
}

void registerProfileRoutes(HomeProfiles& profiles, NamedRoutes& routes)
{
    addEditorRoute(routes, profiles.editor().services);
    // Each opening makes a new page with a new camera source. The lambda holds profiles by
    // reference, so it has to outlive the routes.
    add(routes, RouteNames::scan,
        [&profiles]() -> QWidget* { return new ScanPage(profiles.scan(), makeCameraSource()); });
}

}  // namespace veskar
