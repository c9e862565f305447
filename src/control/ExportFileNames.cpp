/*
 * Joins the display name, exactly as passed, with an ISO date, so files of one name sort by day
 * and two exports on one day share a name.
 */
#include "control/ExportFileNames.h"

namespace veskar {

namespace ExportFileNames {

QString logFile(const QString& displayName, const QDate& date)
{
    return displayName + QLatin1Char('_') + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
}

QString backupFile(const QString& displayName, const QDate& date)
{
    return displayName + QStringLiteral("_backup_") + date.toString(QStringLiteral("yyyy-MM-dd")) +
        QStringLiteral(".zip");
}

}  // namespace ExportFileNames

}  // namespace veskar
