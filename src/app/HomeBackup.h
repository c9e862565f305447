#pragma once

#include "pages/backup/BackupActions.h"
#include "pages/backup/BackupContext.h"

namespace veskar {

class Application;

/// What the backup and recovery page works with in the running application: the controller's
/// backup and restore, the file dialogs and the window's message dialog.
class HomeBackup : public BackupActions {
public:
    explicit HomeBackup(Application& application);

    const BackupContext& context() const { return m_context; }

    QCoro::Task<QByteArray> backupData() override;
    QCoro::Task<QStringList> recoveryData(QByteArray bytes, RecoveryOption option) override;
    void saveSettings() override;
    DAVClient* makeClient(const DAV& account, QObject* parent) override;
    QCoro::Task<bool> saveFile(QByteArray bytes) override;
    QCoro::Task<std::optional<QByteArray>> pickFile() override;

private:
    Application& m_application;
    BackupContext m_context;
};

}  // namespace veskar
