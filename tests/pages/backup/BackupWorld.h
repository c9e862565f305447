/*
 * Supplies the fake surroundings that the backup page's tests run in. The world is itself the
 * page's set of actions: it hands out an archive, records what is saved, picked and restored, and
 * fails when told to. Clients it makes talk to a small HTTP server on this computer that imitates
 * WebDAV. Tests set the public fields before an action and read the records after it. The page and
 * its window use the world through the context, so they must be destroyed before it.
 */
#pragma once

#include "control/DAVClient.h"
#include "fakes/FakeScreenServices.h"
#include "fakes/StubHttpServer.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "pages/backup/BackupActions.h"
#include "pages/backup/BackupContext.h"
#include "support/ScaffoldWindow.h"
#include "support/StateFixture.h"
#include "widgets/CommonScaffold.h"
#include "widgets/ListItemHost.h"
#include "widgets/Navigator.h"

#include <QCoreApplication>

#include <stdexcept>

namespace veskar {

/// The file row's input dialog, answered from a fixed value.
class FakeBackupRowHost : public ListItemHost {
public:
    // Empty means the user cancels the dialog. The value stays set and answers each later dialog
    // too, until a test changes it.
    std::optional<QString> inputAnswer;
    std::optional<InputRequest> lastInput;

    QCoro::Task<std::optional<QString>> showInputDialog(InputRequest request) override
    {
        lastInput = request;
        co_return std::optional<QString>(inputAnswer);
    }
    QCoro::Task<std::optional<QVariant>> showOptionsDialog(OptionsRequest) override { co_return std::nullopt; }
    ViewMode viewMode() const override { return ViewMode::desktop; }
    void openContainer(QWidget*, const PageRequest&) override { }
    void showExtendPage(const PageRequest&) override { }
};

/// The page's surroundings: a store, the application's backup as fakes (the world is the
/// actions), and a loopback WebDAV stand-in that every client made here talks to.
struct BackupWorld : BackupActions {
    // The context is built from the members declared above it, so the state, the host and the
    // services must stay in front of it. The members below it, such as the server and the archive,
    // do not exist yet at that moment.
    BackupWorld() : context{services, *f.providers, *this, &host}
    {
        AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
    }

    QCoro::Task<QByteArray> backupData() override
    {
        // Counted before the possible failure, so it gives the attempts and not the successes.
        ++packed;
        if (packFailure) {
            throw std::runtime_error(packFailure->toStdString());
        }
        co_return QByteArray(archive);
    }
    QCoro::Task<QStringList> recoveryData(QByteArray bytes, RecoveryOption option) override
    {
        // Recorded before the failure is thrown, so a test can also see what a failed restore was
        // given.
        restored.append({bytes, option});
        if (restoreFailure) {
            throw std::runtime_error(restoreFailure->toStdString());
        }
        QStringList lines = skipped;
        co_return lines;
    }
    void saveSettings() override { settingsSaved.append(f.providers->appDAVSetting.value()); }
    DAVClient* makeClient(const DAV& account, QObject* parent) override
    {
        DAV toStub = account;
        // Keeps the account as the page asked for it. Only the copy given to the client gets the
        // loopback server's address.
        clientsMade.append(account);
        if (stubAll) {
            toStub.uri = dav.origin();
        }
        DAVClient::Timeouts quick;
        // Kept short so that a reply that does not come fails the test soon instead of holding it
        // up.
        quick.receive = std::chrono::milliseconds(200);
        return new DAVClient(toStub, quick, parent);
    }
    QCoro::Task<bool> saveFile(QByteArray bytes) override
    {
        // A refused save records nothing, as when the user cancels the file dialog.
        if (saveAnswer) {
            saved.append(bytes);
        }
        co_return saveAnswer;
    }
    QCoro::Task<std::optional<QByteArray>> pickFile() override
    {
        ++picks;
        co_return std::optional<QByteArray>(picked);
    }

    StateFixture f;
    FakeBackupRowHost host;
    FakeScreenServices services;
    BackupContext context;

    // The WebDAV stand-in: OPTIONS answers `pingStatus`, MKCOL 201 then 405, PUT keeps the file,
    // GET gives it back (404 without one).
    int pingStatus = 200;
    bool stubAll = true;
    bool folderMade = false;
    std::optional<QByteArray> remoteFile;
    // The answers are worked out at each request from the current fields, so a test can change the
    // ping status or the remote file while the page is open.
    StubHttpServer dav{[this](const StubRequest& r) {
        if (r.method == "OPTIONS") {
            return StubReply{pingStatus, {}, {}};
        }
        if (r.method == "MKCOL") {
            // exchange() gives the old value and sets the new one: the first request sees false
            // and gets 201, later ones see true and get 405, as WebDAV answers for a folder that
            // already exists.
            return StubReply{std::exchange(folderMade, true) ? 405 : 201, {}, {}};
        }
        if (r.method == "PUT") {
            remoteFile = r.body;
            return StubReply{201, {}, {}};
        }
        // Any method not handled above ends here, not just GET.
        return remoteFile ? StubReply{200, {}, *remoteFile} : StubReply{404, {}, {}};
    }};

    QByteArray archive = "archive bytes";
    std::optional<QString> packFailure;
    std::optional<QString> restoreFailure;
    /// The skipped-entry lines a restore gives.
    QStringList skipped;
    /// The account as it was at each save of the settings.
    QList<std::optional<DAV>> settingsSaved;
    bool saveAnswer = true;
    std::optional<QByteArray> picked;
    int packed = 0;
    int picks = 0;
    QList<DAV> clientsMade;
    QList<QByteArray> saved;
    QList<std::pair<QByteArray, RecoveryOption>> restored;
};

/// A window around the page.
struct BackupWindow : test::ScaffoldWindow {
    explicit BackupWindow(QWidget* page, QSize size = {720, 640})
        : ScaffoldWindow(page, QStringLiteral("Backup and Recovery"), size)
    { }
};

}  // namespace veskar
