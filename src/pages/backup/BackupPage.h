#pragma once

#include "control/DAVClient.h"
#include "model/Dav.h"
#include "model/Enums.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QPushButton;
class QVBoxLayout;

namespace veskar {

class InputRow;
class ListHeader;
class ListItem;
class ProgressSpinner;
struct BackupContext;

/// Binds a WebDAV account, shows whether its server answers, and backs the application's data
/// up to that server or to a local ZIP file and restores it. The remote section is made anew,
/// with a new client and connectivity test, whenever the bound account changes.
class BackupPage : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit BackupPage(const BackupContext& context, QWidget* parent = nullptr);
    ~BackupPage() override;

    /// The client of the bound account; none without one.
    DAVClient* client() const { return m_client; }

protected:
    void retranslate() override;

private:
    class Indicator;

    void rebuildRemote();
    void showIndicator();
    QCoro::Task<> editAccount(std::optional<DAV> account);
    void changeFileName(const QString& fileName);
    QCoro::Task<> backupOnLocal();
    QCoro::Task<> backupOnWebDAV();
    QCoro::Task<> recoveryOnLocal();
    QCoro::Task<> recoveryOnWebDAV();
    /// The restore with the option, under the loading bar, and its success message.
    QCoro::Task<> restore(QByteArray bytes, RecoveryOption option);
    QCoro::Task<> showBackupSuccess(QCoro::Task<bool> task);

    const BackupContext& m_context;
    ListHeader* m_remoteHeader;
    QWidget* m_remote;
    QVBoxLayout* m_remoteColumn;
    ListHeader* m_localHeader;
    ListItem* m_localBackup;
    ListItem* m_localRecovery;
    // The remote section's rows, made again with it.
    QPointer<DAVClient> m_client;
    QPointer<ListItem> m_bindRow;
    QPointer<QPushButton> m_bindButton;
    QPointer<ListItem> m_accountRow;
    QPointer<QPushButton> m_editButton;
    QPointer<Indicator> m_indicator;
    QPointer<InputRow> m_fileRow;
    QPointer<ListItem> m_remoteBackup;
    QPointer<ListItem> m_remoteRecovery;
};

}  // namespace veskar
