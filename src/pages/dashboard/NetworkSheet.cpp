/*
 * Builds one CoreSettingRow for each name, in the given order, and wraps them in a section of a
 * list view; without core settings the section is empty.
 */
#include "pages/dashboard/NetworkSheet.h"

#include "pages/dashboard/DashboardContext.h"
#include "pages/settings/core/CoreSettingRow.h"
#include "widgets/ListSection.h"

#include <QScrollArea>

namespace veskar {

QWidget* networkSheetBody(const DashboardContext& context, const QStringList& rows)
{
    QList<QWidget*> items;
    if (context.coreSettings) {
        for (const QString& name : rows) {
            items.append(new CoreSettingRow(CoreSettingsRules::row(name), *context.coreSettings));
        }
    }
    return generateListView(generateSection(items));
}

}  // namespace veskar
