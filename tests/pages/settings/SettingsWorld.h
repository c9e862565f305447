#pragma once

#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "pages/settings/SettingsContext.h"
#include "support/StateFixture.h"

namespace veskar {

/// The settings pages' surroundings: a store with its notifiers and selectors.
struct SettingsWorld {
    SettingsWorld() : context{*f.providers, *f.selectors, nullptr}
    {
        AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
    }

    void setTheme(const ThemeProps& theme) { f.providers->themeSetting.set(theme); }

    StateFixture f;
    SettingsContext context;
};

}  // namespace veskar
