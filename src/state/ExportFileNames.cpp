/*
 * Builds log and backup file names from a display name and a date; year, month, day order makes
 * names with the same display name sort by date.
 */
#include "state/ExportFileNames.h"

namespace veskar {

namespace Other {

QString logFile(const QString& displayName, const QDate& date)
{
    return displayName + QLatin1Char('_') + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
}

QString getBackupFileName(const QString& displayName, const QDate& date)
{
    return displayName + QStringLiteral("_backup_") + date.toString(QStringLiteral("yyyy-MM-dd")) +
        QStringLiteral(".zip");
}

}  // namespace Other

}  // namespace veskar
