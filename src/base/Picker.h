#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

class QNetworkInterface;

namespace veskar {

/// The platform's file dialogs; the desktop shell provides them.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    /// One file of any type, starting in the folder; nothing when cancelled.
    virtual QCoro::Task<std::optional<QString>> openFile(QString startDir) = 0;
    /// An image file; nothing when cancelled.
    virtual QCoro::Task<std::optional<QString>> pickImage(QString startDir) = 0;
    /// A path to save to, proposing the file; nothing when cancelled.
    virtual QCoro::Task<std::optional<QString>> saveFile(QString proposedPath) = 0;
};

/// A picker operation failed; the message is a catalogue key the caller shows translated.
class PickerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A file the user picked, read whole.
struct PickedFile {
    QString name;
    QString path;
    qint64 size = 0;
    QByteArray bytes;
};

/// The file and QR-code pickers of the profile, log-export and backup operations.
class Picker {
public:
    Picker(FileDialogs& dialogs, QString downloadDir);

    QCoro::Task<std::optional<PickedFile>> pickerFile();
    /// The path of a file the user picked, not read; nothing when cancelled.
    QCoro::Task<std::optional<QString>> pickerFilePath();
    /// The address of a profile QR code; throws PickerError("pleaseUploadValidQrcode") when the
    /// image holds none.
    QCoro::Task<std::optional<QString>> pickerConfigQRCode();
    /// The saved path, or nothing when cancelled. Throws when the file cannot be written.
    QCoro::Task<std::optional<QString>> saveFile(QString fileName, QByteArray bytes);

private:
    FileDialogs& m_dialogs;
    QString m_downloadDir;
};

/// Tests on network interfaces used to order them when the local address is looked up.
namespace NetworkInterfaceExt {
bool includesIPv4(const QNetworkInterface& networkInterface);
/// The name, lower-cased, contains "wlan" or "wi-fi", or is "en0" or "eth0".
bool isWifi(const QString& interfaceName);
}  // namespace NetworkInterfaceExt

}  // namespace veskar
