/*
 * Gives settings page tests a working state store and plays the part of the application behind the
 * pages. It implements the actions itself and hands itself out through the context, so a page's
 * calls are counted or recorded here. Hotkey updates also go back into the store, which lets a
 * page show their result.
 */
#pragma once

#include "control/StateProviders.h"
#include "fakes/FakeScreenServices.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "pages/settings/SettingsActions.h"
#include "pages/settings/SettingsContext.h"
#include "support/StateFixture.h"

#include <algorithm>
#include <utility>

namespace veskar {

/// The settings pages' surroundings: a store with its notifiers and selectors.
struct SettingsWorld : SettingsActions {
    // The context takes parts of f and services, so it has to stay declared after both.
    SettingsWorld() : context{services, *f.providers, *f.selectors, *this, nullptr}
    {
        AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
    }

    QCoro::Task<bool> askLogPassword(QWidget*) override
    {
        ++passwordAsks;
        co_return passwordAnswer;
    }

    QCoro::Task<void> checkUpdate() override
    {
        ++updateChecks;
        co_return;
    }
    QString version() const override { return QStringLiteral("1.4.0+7"); }

    // Replaces the record of the same action in place or appends a new one, so updating an action
    // twice leaves one entry.
    void updateHotKey(const HotKeyAction& record) override
    {
        hotKeyUpdates.append(record);
        QList<HotKeyAction> actions = f.providers->hotKeyActions.value();
        const auto same = std::find_if(actions.begin(), actions.end(),
            [&record](const HotKeyAction& a) { return a.action == record.action; });
        if (same != actions.end()) {
            *same = record;
        } else {
            actions.append(record);
        }
        f.providers->hotKeyActions.set(actions);
    }
    void suspendHotKeys(bool suspended) override { hotKeySuspensions.append(suspended); }

    void setTheme(const ThemeProps& theme) { f.providers->themeSetting.set(theme); }

    StateFixture f;
    // Refuses the password unless a test sets this to true.
    bool passwordAnswer = false;
    int passwordAsks = 0;
    int updateChecks = 0;
    QList<HotKeyAction> hotKeyUpdates;
    /// Each call of suspendHotKeys, in order.
    QList<bool> hotKeySuspensions;
    FakeScreenServices services;
    SettingsContext context;
};

}  // namespace veskar
