#pragma once

#include "control/HomeNavigation.h"
#include "control/NavigationItem.h"

#include <QList>
#include <QString>

#include <map>

namespace veskar {

/// The home page's navigation entries. Each entry of the fixed table (dashboard, profiles,
/// requests, connections, resources, logs, plans, profile) is listed only once its page has
/// been registered, so the navigation never offers a page that does not exist. Pages are
/// registered while the application is put together, before the selectors first ask.
class Navigation : public HomeNavigation {
public:
    Navigation();
    ~Navigation() override;

    /// Gives the entry of `label` its page. False for a label the home navigation has no entry
    /// for (nothing is registered then). Registering a label again replaces its page.
    bool registerPage(PageLabel label, NavigationItem::PageFactory page);
    bool hasPage(PageLabel label) const { return m_pages.count(label) > 0; }

    /// The registered entries in table order; the same objects on every call while nothing is
    /// registered, so a watcher comparing them sees no change.
    QList<NavigationItem> getItems(bool openLogs) const override;

    /// The title of a page and the text of its navigation destination: the catalogue text named
    /// after the page ("My" for the account page); a key the catalogue lacks shows itself.
    static QString labelText(PageLabel label);
    /// The icon file of a page's entry, in the home page's icon set.
    static QString iconName(PageLabel label);
    /// The index the navigation selects for the current page: the last entry with its label,
    /// else the first.
    static int selectedIndex(const QList<NavigationItem>& items, PageLabel current);

private:
    // A registered page with the two forms of its entry (with and without the log view), made
    // once so repeated reads hand out the same icon and page objects.
    struct Page {
        NavigationItem withLogs;
        NavigationItem withoutLogs;
    };
    std::map<PageLabel, Page> m_pages;
};

}  // namespace veskar
