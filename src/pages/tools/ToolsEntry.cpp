/*
 * Builds the row that leads to the tools page. The constructor stores a complete page request in
 * the row, and each retranslate changes its titles while keeping the rest.
 */
#include "pages/tools/ToolsEntry.h"

#include "l10n/AppLocalizations.h"
#include "pages/tools/ToolsContext.h"
#include "pages/tools/ToolsPage.h"
#include "pages/tools/ToolsRules.h"
#include "widgets/IconView.h"

namespace veskar {

ToolsEntry::ToolsEntry(const ToolsContext& context, QWidget* parent) : OpenRow(QString(), context.host, parent)
{
    setObjectName(QStringLiteral("toolsEntry"));
    setLeading(new IconView(QStringLiteral("settings")));
    ListItemHost::PageRequest page;
    // The page is made anew on each call, from a context held by reference, which must outlive
    // this row.
    page.body = [&context] {
        return new ToolsPage(context);
    };
    page.titleOf = [] {
        return appLocalizations().tools();
    };
    page.extendPageWidth = ToolsRules::kWideSheet;
    page.isBlur = true;
    setRequest(page);
    retranslate();
}

void ToolsEntry::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    setTitle(texts.tools());
    setSubtitle(texts.settings());
    ListItemHost::PageRequest page = request();
    page.title = texts.tools();
    setRequest(page);
}

}  // namespace veskar
