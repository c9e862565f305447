/*
 * Carries out the backup page's operations by forwarding them to the controller. The context is
 * given this object as its actions, so a call from the page arrives here and goes on to the
 * controller.
 */
#include "app/HomeBackup.h"

#include "control/AppController.h"
#include "control/DAVClient.h"

namespace veskar {

HomeBackup::HomeBackup(Parts parts)
    : m_controller(parts.controller), m_context{parts.screens, parts.providers, *this, nullptr}
{ }

QCoro::Task<QByteArray> HomeBackup::backupData()
{
    auto packing = m_controller.backupData();
    co_return co_await std::move(packing);
}

QCoro::Task<QStringList> HomeBackup::recoveryData(QByteArray bytes, RecoveryOption option)
{
    // The bytes and the running task are both locals of the coroutine, so they last through every
    // suspension until the restore has finished.
    const QByteArray archive = bytes;
    auto restoring = m_controller.recoveryData(archive, option);
    co_return co_await std::move(restoring);
}

void HomeBackup::saveSettings()
{
    m_controller.savePreferences();
}

DAVClient* HomeBackup::makeClient(const DAV& account, QObject* parent)
{
    // Nothing here keeps or deletes the client; its lifetime is left to the parent and the caller.
    return new DAVClient(account, parent);
}

QCoro::Task<bool> HomeBackup::saveFile(QByteArray bytes)
{
    const QByteArray archive = bytes;
    auto saving = m_controller.saveBackupFile(archive);
    co_return co_await std::move(saving);
}

QCoro::Task<std::optional<QByteArray>> HomeBackup::pickFile()
{
    auto picking = m_controller.pickBackupFile();
    co_return co_await std::move(picking);
}

}  // namespace veskar
