/*
 * Builds a scrollable column of three entries and gives each a request that opens one settings
 * group in a side sheet. The constructor creates the rows without any text, then calls
 * retranslate, which fills in titles, subtitles and page requests. Entries and rows are paired by
 * index, so the table and the list of rows must keep the same order. The group page itself is
 * created when a request's body is called.
 */
#include "pages/settings/core/CoreSettingsPage.h"

#include "l10n/AppLocalizations.h"
#include "pages/settings/core/CoreGroupPage.h"
#include "pages/settings/core/CoreSettingsContext.h"
#include "widgets/IconView.h"
#include "widgets/ListSection.h"
#include "widgets/OpenRow.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace veskar {
namespace {

// The side sheet of each group.
constexpr double kGroupWidth = 360;

struct Entry {
    CoreSettingsRules::Page page;
    const char* titleKey;
    const char* descriptionKey;
    const char* icon;
    bool isScaffold;  // the group installs its own reset action in the sheet's title bar
};

// The order here is the order shown.
constexpr Entry kEntries[] = {
    {CoreSettingsRules::Page::network, "network", "networkDesc", "key", true},
    {CoreSettingsRules::Page::general, "general", "generalDesc", "build", false},
    {CoreSettingsRules::Page::dns, "dns", "dnsDesc", "dns", true},
};

}  // namespace

CoreSettingsPage::CoreSettingsPage(CoreSettingsContext& context, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context)
{
    setObjectName(QStringLiteral("coreSettingsPage"));
    QList<QWidget*> items;
    for (const Entry& entry : kEntries) {
        auto* row = new OpenRow(QString(), context.host);
        row->setObjectName(QLatin1String(entry.titleKey) + QStringLiteral("Entry"));
        auto* icon = new IconView(QLatin1String(entry.icon));
        icon->setObjectName(QStringLiteral("rowIcon"));
        row->setLeading(icon);
        m_entries.append(row);
        items.append(row);
    }
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (QWidget* widget : generateSection(items)) {
        column->addWidget(widget);
    }
    column->addStretch(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QScrollArea* list = generateListView({content});
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(list);
    // The rows still have empty titles and no request at this point; without this call they would
    // open nothing.
    retranslate();
}

void CoreSettingsPage::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        // Valid because the constructor appended one row per table entry, in table order.
        const Entry& entry = kEntries[i];
        const QString title = texts.lookupKey(QLatin1String(entry.titleKey));
        m_entries[i]->setTitle(title);
        m_entries[i]->setSubtitle(texts.lookupKey(QLatin1String(entry.descriptionKey)));
        ListItemHost::PageRequest request;
        const CoreSettingsRules::Page page = entry.page;
        // The body may run long after this function returns, so it captures the page by value and
        // a pointer to the context, not references to locals.
        CoreSettingsContext* context = &m_context;
        request.body = [page, context]() -> QWidget* {
            return new CoreGroupPage(page, *context);
        };
        request.title = title;
        request.extendPageWidth = kGroupWidth;
        request.isScaffold = entry.isScaffold;
        // The request carries the translated title, so it is rebuilt along with the texts on a
        // language change.
        m_entries[i]->setRequest(request);
    }
}

}  // namespace veskar
