#pragma once

#include "pages/backup/BackupActions.h"
#include "pages/backup/BackupContext.h"

namespace veskar {

class AppController;
class ScreenServices;
class StateProviders;

/// What the backup and recovery page works with in the running application: the controller's
/// backup and restore, the file dialogs and the window's message dialog.
class HomeBackup : public BackupActions {
public:
    /// What the backup page works with; everything outlives it.
    struct Parts {
        ScreenServices& screens;
        StateProviders& providers;
        AppController& controller;
    };

    explicit HomeBackup(Parts parts);

    const BackupContext& context() const { return m_context; }

    QCoro::Task<QByteArray> backupData() override;
    QCoro::Task<QStringList> recoveryData(QByteArray bytes, RecoveryOption option) override;
    void saveSettings() override;
    DAVClient* makeClient(const DAV& account, QObject* parent) override;
    QCoro::Task<bool> saveFile(QByteArray bytes) override;
    QCoro::Task<std::optional<QByteArray>> pickFile() override;

private:
    AppController& m_controller;
    BackupContext m_context;
};

}  // namespace veskar
