#pragma once

#include "model/Dav.h"
#include "model/Enums.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QObject;

namespace veskar {

class DAVClient;

/// What the backup and recovery page asks of the application.
class BackupActions {
public:
    virtual ~BackupActions() = default;

    /// The backup archive of the configuration and the profiles folder.
    virtual QCoro::Task<QByteArray> backupData() = 0;
    /// Restores an archive and keeps the settings; gives one line per entry that was skipped
    /// (none when all were restored); fails with the reason.
    virtual QCoro::Task<QStringList> recoveryData(QByteArray bytes, RecoveryOption option) = 0;
    /// Keeps the settings as they are now (a changed WebDAV account).
    virtual void saveSettings() = 0;
    /// A client of the account, its connectivity test started; owned by `parent`.
    virtual DAVClient* makeClient(const DAV& account, QObject* parent) = 0;
    /// The save dialog in the downloads folder with today's suggested backup name; writes the
    /// bytes to the chosen path. True when a path was chosen, false when the dialog was
    /// cancelled; fails when the file cannot be written.
    virtual QCoro::Task<bool> saveFile(QByteArray bytes) = 0;
    /// The open dialog: the picked file's bytes, or none when cancelled. Fails when the file
    /// cannot be read or is larger than a restore takes.
    virtual QCoro::Task<std::optional<QByteArray>> pickFile() = 0;
};

}  // namespace veskar
