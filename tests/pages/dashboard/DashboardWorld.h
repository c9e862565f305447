#pragma once

#include "core/CoreConfigStatus.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "pages/dashboard/BannerImageCache.h"
#include "pages/dashboard/CampusNetworkSwitch.h"
#include "pages/dashboard/DashboardContext.h"
#include "panel/SubscribeInfoNotifier.h"
#include "panel/SubscriptionStatusNotifier.h"
#include "panel/UserInfoNotifier.h"
#include "support/AwaitTask.h"
#include "support/StateFixture.h"

#include <QTimeZone>

namespace veskar {

/// The dashboard's surroundings with fakes: a store on a fake clock, account notifiers that
/// answer from fixed records, a remote configuration, and recorders of what the cards ask for.
struct DashboardWorld {
    DashboardWorld()
        : status(f.scheduler.clock()), userInfo([this]() -> QCoro::Task<UserInfoResponse> {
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
          campus(CampusNetworkSwitch::Services{f.providers.get(), &f.preferences,
              [this]() -> QCoro::Task<RemoteConfig> {
                  RemoteConfig copy = remote;
                  co_return copy;
              },
              [] {}, []() -> QCoro::Task<void> { co_return; }, [](const Profile&) -> QCoro::Task<void> { co_return; },
              [this](const QString& line) {
                  logged.append(line);
              }})
    {
        AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
        user.email = QStringLiteral("alice@mail.example.com");
        subscription.planId = 2;
        subscription.plan.id = 2;
        subscription.plan.name = QStringLiteral("Pro Annual");
        subscription.expiredAt = f.scheduler.clock().now().toSecsSinceEpoch() + 40 * 24 * 3600;
        subscription.resetDay = 12;
        subscription.u = 12LL << 30;
        subscription.d = 30LL << 30;
        subscription.transferEnable = 100LL << 30;
        context.providers = f.providers.get();
        context.selectors = f.selectors.get();
        context.configStatus = &status;
        context.subscriptionStatus = &subscriptionStatus;
        context.userInfo = &userInfo;
        context.subscribeInfo = &subscribeInfo;
        context.images = nullptr;  // the tests that show banner images hand in `images`
        context.campus = &campus;
        context.clock = &f.scheduler.clock();
        context.updateStatus = [this](bool start) -> QCoro::Task<void> {
            statusCalls.push_back(start);
            if (failStatus) {
                throw std::runtime_error("core did not start");
            }
            if (start) {
                f.providers->runTime.set(0);
            } else {
                f.providers->runTime.set(std::nullopt);
            }
            co_return;
        };
        context.savePreferences = [this] {
            ++saves;
        };
        context.savePreferencesDebounce = [this] {
            ++debouncedSaves;
        };
        context.changeMode = [this](Mode mode) {
            modes.push_back(mode);
            f.providers->patchClashConfig.update([mode](const ClashConfig& c) -> std::optional<ClashConfig> {
                ClashConfig next = c;
                next.mode = mode;
                return next;
            });
        };
        context.updateLocalIp = [this]() -> QCoro::Task<void> {
            ++localIpLookups;
            co_return;
        };
        context.remoteConfig = [this]() -> QCoro::Task<RemoteConfig> {
            if (failRemote) {
                throw std::runtime_error("no configuration");
            }
            RemoteConfig copy = remote;
            co_return copy;
        };
        context.fetchNotices = [this]() -> QCoro::Task<Json> {
            ++noticeFetches;
            Json copy = notices;
            co_return copy;
        };
        context.openLink = [this](const QUrl& url) {
            opened.append(url);
            return true;
        };
        context.confirm = [this](QWidget*, QString, QString) -> QCoro::Task<bool> {
            co_return confirmAnswer;
        };
        context.showNotice = [this](QWidget*, QString title, QString content) {
            shownNotices.append(title + u'|' + content);
        };
        context.log = [this](const QString& line) {
            logged.append(line);
        };
    }

    /// Ready to start: initialised, a profile, an applied configuration.
    void makeReady()
    {
        f.providers->profiles.setProfile(StateFixture::profile(QStringLiteral("p1")));
        f.providers->currentProfileId.set(QStringLiteral("p1"));
        f.providers->init.set(true);
        status.markApplying(QStringLiteral("p1"));
        status.markReady(QStringLiteral("p1"));
    }

    StateFixture f;
    CoreConfigStatusNotifier status;
    SubscriptionStatusNotifier subscriptionStatus;
    UserInfo user;
    SubscribeInfo subscription;
    bool failAccount = false;
    int userFetches = 0;
    UserInfoNotifier userInfo;
    SubscribeInfoNotifier subscribeInfo;
    BannerImageCache images;
    RemoteConfig remote;
    bool failRemote = false;
    Json notices = Json::array();
    int noticeFetches = 0;
    CampusNetworkSwitch campus;
    DashboardContext context;
    std::vector<bool> statusCalls;
    bool failStatus = false;
    int saves = 0;
    int debouncedSaves = 0;
    std::vector<Mode> modes;
    int localIpLookups = 0;
    QList<QUrl> opened;
    bool confirmAnswer = true;
    QStringList shownNotices;
    QStringList logged;
};

}  // namespace veskar
