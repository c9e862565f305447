/*
 * Runs the file dialogs as coroutines and does the reading, decoding or writing that follows the
 * user's choice. A cancelled dialog gives nothing, while a failure after a choice throws, so
 * callers can tell the two apart. The dialogs are held by reference and must outlive the picker.
 * Two tests on network interfaces stand beside it.
 */
#include "base/Picker.h"

#include "base/QrCodeReader.h"
#include "model/FailureText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QSaveFile>

namespace veskar {

Picker::Picker(FileDialogs& dialogs, QString downloadDir) : m_dialogs(dialogs), m_downloadDir(std::move(downloadDir))
{ }

QCoro::Task<std::optional<PickedFile>> Picker::pickerFile()
{
    const auto path = co_await m_dialogs.openFile(m_downloadDir);
    if (!path) {
        co_return std::nullopt;
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw CataloguedFailure(QStringLiteral("failureCannotRead"),
            "The file could not be read: " + file.errorString().toStdString(), {{QStringLiteral("name"), *path}});
    }
    PickedFile picked;
    picked.name = QFileInfo(*path).fileName();
    picked.path = *path;
    picked.bytes = file.readAll();
    // Taken from the bytes actually read, so size and bytes agree.
    picked.size = picked.bytes.size();
    co_return picked;
}

QCoro::Task<std::optional<QString>> Picker::pickerFilePath()
{
    auto asking = m_dialogs.openFile(m_downloadDir);
    co_return co_await std::move(asking);
}

QCoro::Task<std::optional<QString>> Picker::pickerConfigQRCode()
{
    const auto path = co_await m_dialogs.pickImage(m_downloadDir);
    if (!path) {
        co_return std::nullopt;
    }
    // Nothing comes back for a file that is no image, for a picture without a code and for a text
    // that is no address, so all of these end in the same error.
    auto url = QrCodeReader::readConfigUrl(*path);
    if (!url) {
        throw PickerError("pleaseUploadValidQrcode");
    }
    co_return url;
}

QCoro::Task<std::optional<QString>> Picker::saveFile(QString fileName, QByteArray bytes)
{
    const QString proposed = QDir(m_downloadDir).filePath(fileName);
    const auto path = co_await m_dialogs.saveFile(proposed);
    if (!path) {
        co_return std::nullopt;
    }
    // The result is not checked here: if the folder is still missing, opening the file below fails
    // and reports it.
    QDir().mkpath(QFileInfo(*path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target in commit, so a failed write
    // leaves an existing file as it was.
    QSaveFile file(*path);
    // The order matters: commit is reached only when every byte was accepted.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw CataloguedFailure(QStringLiteral("failureCannotWrite"),
            "The file could not be written: " + file.errorString().toStdString(), {{QStringLiteral("name"), *path}});
    }
    co_return path;
}

bool NetworkInterfaceExt::includesIPv4(const QNetworkInterface& networkInterface)
{
    for (const auto& entry : networkInterface.addressEntries()) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
            return true;
        }
    }
    return false;
}

bool NetworkInterfaceExt::isWifi(const QString& interfaceName)
{
    const QString name = interfaceName.toLower();
    // The first two match anywhere in the name, so "wlan1" and "Wi-Fi 2" pass; the last two must
    // be the whole name, so "eth1" does not.
    return name.contains(QStringLiteral("wlan")) || name.contains(QStringLiteral("wi-fi")) ||
        name == QStringLiteral("en0") || name == QStringLiteral("eth0");
}

}  // namespace veskar
