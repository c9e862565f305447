#pragma once

#include "fakes/FakeScreenServices.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "pages/settings/core/CoreSettingsContext.h"
#include "pages/settings/core/CoreSettingsStore.h"
#include "support/StateFixture.h"
#include "widgets/ListItemHost.h"

namespace veskar {

/// The rows' dialogs and side sheets, answered from fixed values and recorded.
class CoreRowHost : public ListItemHost {
public:
    std::optional<QString> inputAnswer;
    std::optional<QVariant> optionsAnswer;
    std::optional<InputRequest> lastInput;
    std::optional<OptionsRequest> lastOptions;
    QList<PageRequest> pages;

    QCoro::Task<std::optional<QString>> showInputDialog(InputRequest request) override
    {
        lastInput = request;
        co_return std::optional<QString>(inputAnswer);
    }
    QCoro::Task<std::optional<QVariant>> showOptionsDialog(OptionsRequest request) override
    {
        lastOptions = request;
        co_return std::optional<QVariant>(optionsAnswer);
    }
    ViewMode viewMode() const override { return ViewMode::desktop; }
    void openContainer(QWidget*, const PageRequest& request) override { pages.append(request); }
    void showExtendPage(const PageRequest& request) override { pages.append(request); }
};

/// The core settings pages' surroundings: a store, the screen services and the row host as fakes, and
/// a build whose own port and DNS address differ from the records' defaults.
struct CoreSettingsWorld {
    CoreSettingsWorld()
        : context{services, *f.providers, CoreSettingsDefaults{7999, QStringLiteral("0.0.0.0:1153")}, &host}
    {
        AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
    }

    /// The message dialogs shown, each as "title: text".
    QStringList messages() const
    {
        QStringList out;
        for (const auto& [title, text] : services.messages) {
            out.append(title + QStringLiteral(": ") + text);
        }
        return out;
    }
    CoreSettings stored() const { return CoreSettingsStore::read(*f.providers); }
    void store(const std::function<void(CoreSettings&)>& change)
    {
        CoreSettings next = stored();
        change(next);
        CoreSettingsStore::writeAll(*f.providers, next);
    }

    StateFixture f;
    FakeScreenServices services;
    CoreRowHost host;
    CoreSettingsContext context;
};

}  // namespace veskar
