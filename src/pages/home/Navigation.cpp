/*
 * Joins a fixed table of navigation entries with the page factories given to registerPage.
 * Registering builds two finished items per page, one for each state of the log view, and getItems
 * picks one of them for each registered row. The static helpers answer from a label alone, or from
 * a list the caller passes in, so they work without any registration.
 */
#include "pages/home/Navigation.h"

#include "l10n/AppLocalizations.h"
#include "model/Enums.h"

#include <memory>

namespace veskar {
namespace {

struct NavigationEntry {
    PageLabel label;
    const char* icon;
    const char* description;  // catalogue key, or null
    bool keep;
    // Where the entry is offered; the logs entry only while the log view is on.
    QList<NavigationItemMode> modes;
    bool onlyWithLogs = false;
};

const QList<NavigationEntry>& navigationEntries()
{
    using M = NavigationItemMode;
    // Built once on the first call and constant afterwards, so pointers to its rows stay valid.
    // The row order is the order getItems returns. An empty mode list, as for profiles, does not
    // keep an entry out of that list.
    static const QList<NavigationEntry> entries{
        {PageLabel::dashboard, "dashboard", nullptr, true, {M::mobile, M::desktop}},
        {PageLabel::profiles, "folder", nullptr, true, {}},
        {PageLabel::requests, "view-timeline", "requestsDesc", true, {M::more}},
        {PageLabel::connections, "ballot", "connectionsDesc", true, {M::more}},
        {PageLabel::resources, "storage", "resourcesDesc", false, {M::more}},
        {PageLabel::logs, "adb", "logsDesc", true, {M::desktop, M::more}, true},
        {PageLabel::plans, "card-membership", "plansDesc", true, {M::desktop, M::mobile}},
        {PageLabel::profile, "person", nullptr, true, {M::desktop, M::mobile}},
    };
    return entries;
}

const NavigationEntry* navigationEntryOf(PageLabel label)
{
    for (const NavigationEntry& entry : navigationEntries()) {
        if (entry.label == label)
            return &entry;
    }
    return nullptr;
}

}  // namespace

Navigation::Navigation() = default;
Navigation::~Navigation() = default;

bool Navigation::registerPage(PageLabel label, NavigationItem::PageFactory page)
{
    const NavigationEntry* entry = navigationEntryOf(label);
    if (!entry || !page)
        return false;
    NavigationItem item;
    item.label = label;
    if (entry->description)
        item.description = QLatin1String(entry->description);
    // Both forms of the item copy this pointer, so they share one factory object.
    item.fragment = std::make_shared<const NavigationItem::PageFactory>(std::move(page));
    item.keep = entry->keep;
    item.modes = entry->modes;
    Page registered{item, item};
    // The entry stays listed without the log view but is offered in no mode: logs has desktop and
    // more in one form and nothing in the other. Indices into the list are therefore the same in
    // both states.
    if (entry->onlyWithLogs)
        registered.withoutLogs.modes.clear();
    m_pages.insert_or_assign(label, std::move(registered));
    return true;
}

QList<NavigationItem> Navigation::getItems(bool openLogs) const
{
    QList<NavigationItem> items;
    for (const NavigationEntry& entry : navigationEntries()) {
        const auto found = m_pages.find(entry.label);
        if (found != m_pages.end())
            items.append(openLogs ? found->second.withLogs : found->second.withoutLogs);
    }
    return items;
}

QString Navigation::labelText(PageLabel label)
{
    const AppLocalizations& texts = appLocalizations();
    if (label == PageLabel::profile)
        return texts.my();
    if (label == PageLabel::plans)
        return texts.plans();
    return texts.lookupKey(enumName(label));
}

QString Navigation::iconName(PageLabel label)
{
    const NavigationEntry* entry = navigationEntryOf(label);
    return entry ? QLatin1String(entry->icon) : QString();
}

// An empty list gives 0 as well, so the result is a valid index only if the list has entries. With
// dashboard, plans and profile, plans gives 1 and logs, which is not listed, gives 0.
int Navigation::selectedIndex(const QList<NavigationItem>& items, PageLabel current)
{
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        if (items[i].label == current)
            return static_cast<int>(i);
    }
    return 0;
}

}  // namespace veskar
