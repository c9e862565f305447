/*
 * Builds a complete DashboardContext for tests out of fakes. The world is itself the panel and the
 * actions, through FakeDashboard, and its constructor joins them to the fixture's providers, clock
 * and the account notifiers. Tests change the public fields and then act on a page made from
 * `context`; the account answers are read from those fields at each fetch. makeReady() is a
 * separate step, so a test can also look at the state before it.
 */
#pragma once

#include "control/WebPictures.h"
#include "fakes/FakeScreenServices.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "pages/dashboard/BannerImageCache.h"
#include "pages/dashboard/CampusNetworkServices.h"
#include "pages/dashboard/DashboardContext.h"
#include "pages/dashboard/FakeDashboard.h"
#include "panel/SubscribeInfoNotifier.h"
#include "panel/SubscriptionStatusNotifier.h"
#include "panel/UserInfoNotifier.h"
#include "proxycore/CoreConfigStatus.h"
#include "support/AwaitTask.h"
#include "support/StateFixture.h"

#include <QTimeZone>

namespace veskar {

/// The dashboard's surroundings with fakes: a store on a fake clock, account notifiers that
/// answer from fixed records, and the fake panel and actions (the world is them).
struct DashboardWorld : FakeDashboard {
    DashboardWorld()
        : status(f.scheduler.clock()), userInfo([this]() -> QCoro::Task<UserInfoResponse> {
              // Counted before the failure check, so failed fetches are included. The closure
              // holds `this`, so the world must stay at one address.
              ++userFetches;
              if (failAccount) {
                  throw std::runtime_error("panel down");
              }
              co_return UserInfoResponse{user};
          }),
          subscribeInfo(
              [this](bool) -> QCoro::Task<SubscribeResponse> {
                  if (failAccount) {
                      throw std::runtime_error("panel down");
                  }
                  co_return SubscribeResponse{subscription};
              },
              f.scheduler.clock()),
          campus(campusNetworkServices(*f.providers, f.preferences, *this, *this)), context{services, *f.providers,
                                                                                        *f.selectors, *this, *this,
                                                                                        status, subscriptionStatus,
                                                                                        userInfo, subscribeInfo, campus}
    {
        // Runs in the constructor, so a test in another language has to switch after creating the
        // world, as HomeRightToLeftTest does.
        AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
        services.clockSource = &f.scheduler.clock();
        // From here on, status and mode changes made through the fake actions reach the same
        // providers the context reads.
        store = f.providers.get();
        user.email = QStringLiteral("alice@mail.example.com");
        subscription.planId = 2;
        subscription.plan.id = 2;
        subscription.plan.name = QStringLiteral("Pro Annual");
        // 40 days from the fake clock's now, 3,456,000 seconds, so the time left does not depend
        // on the real date.
        subscription.expiredAt = f.scheduler.clock().now().toSecsSinceEpoch() + 40 * 24 * 3600;
        subscription.resetDay = 12;
        // A shift by 30 multiplies by 1 GiB, giving 12, 30 and 100 GiB here and below. The LL
        // suffix is needed because 12 GiB does not fit a 32-bit int.
        subscription.u = 12LL << 30;
        subscription.d = 30LL << 30;
        subscription.transferEnable = 100LL << 30;
    }

    /// Ready to start: initialised, a profile, an applied configuration.
    void makeReady()
    {
        // The profile is stored before its id becomes current, so whatever reacts to the id can
        // find it. The same id goes to both status marks.
        f.providers->profiles.setProfile(StateFixture::profile(QStringLiteral("p1")));
        f.providers->currentProfileId.set(QStringLiteral("p1"));
        f.providers->init.set(true);
        status.markApplying(QStringLiteral("p1"));
        status.markReady(QStringLiteral("p1"));
    }

    // Members are initialised in declaration order, so this comes first: the notifiers take its
    // clock, and the campus switch and the context take its providers.
    StateFixture f;
    CoreConfigStatusNotifier status;
    SubscriptionStatusNotifier subscriptionStatus;
    UserInfo user;
    SubscribeInfo subscription;
    bool failAccount = false;
    int userFetches = 0;
    FakeScreenServices services;
    UserInfoNotifier userInfo;
    SubscribeInfoNotifier subscribeInfo;
    /// The banner pictures, for the tests that hand them in (`context.images`).
    WebPictures pictures;
    BannerImageCache images{pictures};
    CampusNetworkSwitch campus;
    // Kept last, because it is built from the members above.
    DashboardContext context;
};

}  // namespace veskar
