#pragma once

#include <QDate>
#include <QString>

namespace veskar {

/// The names of the files the application exports.
namespace ExportFileNames {

/// "<display name>_YYYY-MM-DD.log".
QString logFile(const QString& displayName, const QDate& date);
/// "<display name>_backup_YYYY-MM-DD.zip".
QString backupFile(const QString& displayName, const QDate& date);

}  // namespace ExportFileNames

}  // namespace veskar
