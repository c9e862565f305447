/*
 * Supplies the surroundings a tools page needs, so that a test can set state, act on a row and
 * read what was asked for. ToolsWorld is itself the page's actions and ties navigation, state,
 * host and services together in the context handed to the page. The order of its members is part
 * of the set-up, since each is built from those before it.
 */
#pragma once

#include "fakes/FakeScreenServices.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "pages/home/Navigation.h"
#include "pages/tools/ToolsActions.h"
#include "pages/tools/ToolsContext.h"
#include "support/StateFixture.h"
#include "widgets/ListItemHost.h"

#include <QLabel>

namespace veskar {

/// The rows' dialogs and side sheets, answered from fixed values and recorded.
class FakeRowHost : public ListItemHost {
public:
    // Set before the dialog is opened; left empty, it means that the user dismissed the dialog.
    std::optional<QVariant> optionsAnswer;
    std::optional<OptionsRequest> lastOptions;
    QList<PageRequest> pages;
    ViewMode mode = ViewMode::desktop;

    QCoro::Task<std::optional<QString>> showInputDialog(InputRequest) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QVariant>> showOptionsDialog(OptionsRequest request) override
    {
        lastOptions = request;
        // Nothing is awaited, so the answer is ready when the call returns and tests can check the
        // result straight after a click.
        co_return std::optional<QVariant>(optionsAnswer);
    }
    ViewMode viewMode() const override { return mode; }
    // Both ways of opening a page fill the same list, so a test sees the request but not which
    // call made it.
    void openContainer(QWidget*, const PageRequest& request) override { pages.append(request); }
    void showExtendPage(const PageRequest& request) override { pages.append(request); }
};

/// The tools page's surroundings: a store with the navigation's "More" pages registered, the
/// row host and the application's pages as fakes (the world is the actions).
struct ToolsWorld : ToolsActions {
    ToolsWorld()
        : registered(registerMorePages(navigation)),
          f(&navigation), context{services, *f.providers, *f.selectors, *this, &host}
    {
        AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
        f.providers->viewWidth.set(1000);
    }

    /// The pages the navigation lists under "More", registered before the selectors first ask.
    static bool registerMorePages(Navigation& navigation)
    {
        for (PageLabel label : {PageLabel::requests, PageLabel::connections, PageLabel::resources, PageLabel::logs}) {
            // The label is captured by value because the builder is called long after this loop
            // has ended.
            navigation.registerPage(label, [label](QWidget* parent) -> QWidget* {
                auto* page = new QLabel(enumName(label), parent);
                page->setObjectName(enumName(label) + QStringLiteral("Page"));
                return page;
            });
        }
        // The result carries no news; it lets the call initialise a member and so run between two
        // others.
        return true;
    }

    bool has(ToolsRow row) const override { return present.contains(row); }
    QWidget* makePage(ToolsRow row) override
    {
        // Recorded when the page is built, not when its row is activated. The label has no parent,
        // so whoever asked for it must delete it.
        made.append(row);
        return new QLabel(ToolsRules::rowName(row));
    }
    void runLoopback() override { ++loopbacks; }

    void setOpenLogs(bool on)
    {
        f.providers->appSetting.update([on](AppSettingProps s) -> std::optional<AppSettingProps> {
            s.openLogs = on;
            return s;
        });
    }
    void setLocale(std::optional<QString> locale)
    {
        f.providers->appSetting.update([locale](AppSettingProps s) -> std::optional<AppSettingProps> {
            s.locale = locale;
            return s;
        });
    }

    Navigation navigation;
    // Must stay between navigation and f: members are initialised in the order they are declared,
    // and the pages have to be registered before f is built on the navigation.
    bool registered;
    StateFixture f;
    FakeRowHost host;
    QSet<ToolsRow> present;
    QList<ToolsRow> made;
    int loopbacks = 0;
    FakeScreenServices services;
    // Declared last because it is built from services, f and host, and so it is also the first to
    // be destroyed.
    ToolsContext context;
};

}  // namespace veskar
