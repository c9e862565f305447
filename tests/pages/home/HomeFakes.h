/*
 * Supplies the world that home page tests run in: state providers, a navigation of plain label
 * pages, a settable clock, a scripted account and a payment notifier. Tests set fields on the
 * fakes, hand the context to a page and afterwards read the recorded calls and counters. The
 * context refers to parts of the world instead of owning them, so the world has to outlive any
 * page made from it.
 */
#pragma once

#include "fakes/FakeClock.h"
#include "fakes/FakeScreenServices.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "pages/home/HomeAccount.h"
#include "pages/home/HomeContext.h"
#include "pages/home/Navigation.h"
#include "panel/PaymentSuccessNotifier.h"
#include "support/StateFixture.h"

#include <QLabel>

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace veskar {

/// The English texts, current for the whole process (the home page reads the current ones).
inline void useEnglishTexts()
{
    // A test that loads another language has to call this again, or later tests see the wrong
    // texts.
    AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
}

/// Answers the home page's account questions as the test sets them and counts the calls.
class FakeHomeAccount final : public HomeAccount {
public:
    AuthEntryReason entryReason() const override { return reason; }
    QCoro::Task<SubscriptionBootstrapStatus> bootstrapSubscription(bool resumed, bool interactive) override
    {
        // Recorded before the possible throw, so a failing call is counted as well.
        bootstrapCalls.emplace_back(resumed, interactive);
        // Thrown inside the coroutine, so the failure reaches the caller when it awaits the task,
        // not at the call.
        if (bootstrapFailure)
            throw std::runtime_error(bootstrapFailure->toStdString());
        co_return status;
    }
    std::optional<QString> subscriptionErrorMessage() const override { return errorMessage; }
    QCoro::Task<void> refreshUserInfo() override
    {
        ++userInfoRefreshes;
        if (userInfoFails)
            throw std::runtime_error("user info unavailable");
        // Without a co_return the function would not be a coroutine, and the throw above would
        // leave the call directly.
        co_return;
    }
    QCoro::Task<void> retrySubscription() override
    {
        ++subscriptionRetries;
        co_return;
    }

    AuthEntryReason reason = AuthEntryReason::resume;
    SubscriptionBootstrapStatus status = SubscriptionBootstrapStatus::success;
    std::optional<QString> errorMessage;
    std::optional<QString> bootstrapFailure;
    bool userInfoFails = false;
    std::vector<std::pair<bool, bool>> bootstrapCalls;
    int userInfoRefreshes = 0;
    int subscriptionRetries = 0;
};

/// The navigation with a plain page for each listed label; counts how often each page is made.
struct HomePages {
    explicit HomePages(const QList<PageLabel>& labels)
    {
        for (PageLabel label : labels) {
            // The builder keeps a pointer to this object, so the object must stay where it is once
            // built. The page itself is made only when the navigation calls the builder.
            navigation.registerPage(label, [this, label](QWidget* parent) -> QWidget* {
                ++built[label];
                auto* page = new QLabel(enumName(label), parent);
                // Tests recognise the shown page by this name, "page_plans" for example.
                page->setObjectName(QStringLiteral("page_") + enumName(label));
                page->setAlignment(Qt::AlignCenter);
                return page;
            });
        }
    }
    Navigation navigation;
    // Reading a label that was never built with [] adds it with 0, so tests can compare without a
    // lookup first.
    std::map<PageLabel, int> built;
};

/// A store whose navigation has the given pages, a clock, the account and the payment notifier.
struct HomeWorld {
    explicit HomeWorld(const QList<PageLabel>& labels = {PageLabel::dashboard, PageLabel::resources, PageLabel::logs,
                           PageLabel::plans, PageLabel::profile})
        : pages(labels), fixture(&pages.navigation)
    {
        // Done in the body because the clock is declared after the services and is not built
        // before them.
        services.clockSource = &clock;
    }

    FakeScreenServices services;

    HomeContext context()
    {
        return HomeContext{services, *fixture.providers, *fixture.selectors, account, &payments, {},
            std::chrono::milliseconds(300)};
    }
    StateProviders& providers() { return *fixture.providers; }
    void setWidth(double width) { fixture.providers->viewWidth.set(width); }
    void setOpenLogs(bool on)
    {
        // The function works on its own copy and returns the whole changed settings, leaving the
        // other fields as they were.
        fixture.providers->appSetting.update([on](AppSettingProps s) {
            s.openLogs = on;
            return std::optional(s);
        });
    }

    // Must stay above the fixture, which is given the navigation's address while it is built;
    // being destroyed in reverse order, the navigation also outlives it.
    HomePages pages;
    StateFixture fixture;
    FakeClock clock;
    FakeHomeAccount account;
    PaymentSuccessNotifier payments;
};

}  // namespace veskar
