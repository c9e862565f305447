/*
 * Plays the panel, the application's actions and the account records for the account screens, on a
 * fake clock. A test sets plain fields on the world, hands `context` to a page and shows that page
 * in an AccountHost. The page's calls come back to the world, mostly as coroutines that note the
 * call, wait while a hold flag is set, then throw or answer from the fields. settleAccount() turns
 * the event loop so that answers and pending deletions take effect before the recorded calls are
 * compared.
 */
#pragma once

#include "fakes/FakeScreenServices.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "pages/account/AccountActions.h"
#include "pages/account/AccountContext.h"
#include "pages/account/AccountPanel.h"
#include "pages/tools/ToolsActions.h"
#include "pages/tools/ToolsContext.h"
#include "panel/HttpTypes.h"
#include "panel/SubscribeInfoNotifier.h"
#include "panel/UserInfoNotifier.h"
#include "support/StateFixture.h"
#include "widgets/Navigator.h"
#include "widgets/Snackbar.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QLabel>

#include <stdexcept>

namespace veskar {

/// Lets the answers that are ready reach the screens.
inline void settleAccount()
{
    // One answer can post the event that the next step waits for, so several rounds are run; the
    // fixed count also ends the loop while a held fake keeps re-arming its timer.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        // processEvents() called outside a running event loop leaves deleteLater() requests
        // pending, so they are delivered by name here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

/// A window's navigator around a page, so its dialogs, pushed pages and snackbars have a home.
struct AccountHost {
    explicit AccountHost(QWidget* page, QSize size = {900, 760})
    {
        navigator.resize(size);
        navigator.setRootPage(page);
        navigator.show();
        QCoreApplication::processEvents();
    }
    QString snack() const
    {
        const Snackbar* bar = navigator.findChild<Snackbar*>();
        return bar && bar->isVisible() ? bar->text() : QString();
    }
    // Goes through the matches in findChildren() order, passes over the hidden ones and returns
    // null when none is visible. The default null name matches every widget of type T.
    template<class T> T* top(const QString& name = {}) const
    {
        for (T* found : navigator.findChildren<T*>(name)) {
            if (found->isVisible()) {
                return found;
            }
        }
        return nullptr;
    }
    Navigator navigator;
};

/// The account screens' surroundings with fakes: a store on a fake clock, account notifiers
/// answering from fixed records, the panel and the application's actions as recorders (the
/// world is them), and a tools page that lists nothing.
struct AccountWorld : AccountPanel, AccountActions, ToolsActions {
    // Members are built in declaration order, so `f` and the plain fields exist before the
    // notifiers and contexts that use them. The two fetchers read the fields through `this` when
    // they run, so a test may change `user`, `subscription` or `failAccount` between fetches.
    AccountWorld()
        : userInfo([this]() -> QCoro::Task<UserInfoResponse> {
              // Counted before the failure check, so failed fetches count too.
              ++userFetches;
              if (failAccount) {
                  fail("panel down");
              }
              co_return UserInfoResponse{user};
          }),
          subscribeInfo(
              [this](bool) -> QCoro::Task<SubscribeResponse> {
                  if (failAccount) {
                      fail("panel down");
                  }
                  co_return SubscribeResponse{subscription};
              },
              f.scheduler.clock()),
          tools{services, *f.providers, *f.selectors, *this, nullptr}, context{services, *f.providers, *f.selectors,
                                                                           *this, *this, userInfo, subscribeInfo, tools}
    {
        AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
        services.clockSource = &f.scheduler.clock();
        user.email = QStringLiteral("alice@example.com");
        user.balance = 12345;
        user.commissionBalance = 1000;
        subscription = SubscribeInfo::empty();
        subscription.planId = 2;
        subscription.plan.id = 2;
        subscription.plan.name = QStringLiteral("Pro Annual");
        // 40 days ahead of the fake clock, 3,456,000 seconds, whatever the real time is.
        subscription.expiredAt = f.scheduler.clock().now().toSecsSinceEpoch() + 40 * 24 * 3600;
        // 12 GiB up and 30 GiB down, 42 of the 100 GiB allowed. The LL suffix matters: 12 << 30
        // doesn't fit a 32-bit int.
        subscription.u = 12LL << 30;
        subscription.d = 30LL << 30;
        subscription.transferEnable = 100LL << 30;
    }

    // AccountPanel
    QCoro::Task<RemoteConfig> remoteConfig() override
    {
        // Thrown without fail(), so `panelHeading` doesn't change this failure.
        if (failRemote) {
            throw std::runtime_error("no configuration");
        }
        RemoteConfig copy = remote;
        co_return copy;
    }
    QCoro::Task<QStringList> withdrawMethods() override
    {
        // Looks at the flag again every millisecond, which needs a running event loop.
        // `failMethods` and `methods` are read after the wait, so a test can still choose the
        // outcome while the call hangs.
        while (holdMethods) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        }
        if (failMethods) {
            fail("no withdrawal configuration");
        }
        QStringList copy = methods;
        co_return copy;
    }
    QCoro::Task<bool> transferCommission(qint64 cents) override
    {
        // Recorded before the wait, so a test can see the request while its answer is still out.
        transfers.append(cents);
        while (holdTransfer) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        }
        if (!failure.isEmpty()) {
            throw std::runtime_error(failure.toStdString());
        }
        co_return answer;
    }
    QCoro::Task<bool> submitWithdraw(QString account, QString method) override
    {
        withdrawals.append({account, method});
        if (!failure.isEmpty()) {
            throw std::runtime_error(failure.toStdString());
        }
        // `answer` set to false is a refusal without an exception; transferCommission() shares
        // this field.
        co_return answer;
    }
    QCoro::Task<bool> redeemGiftCard(QString code) override
    {
        giftCards.append(code);
        while (holdAnswers) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        }
        if (!failure.isEmpty()) {
            throw std::runtime_error(failure.toStdString());
        }
        co_return true;
    }
    QCoro::Task<bool> changePassword(QString oldPassword, QString newPassword) override
    {
        passwordChanges.append({oldPassword, newPassword});
        while (holdAnswers) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        }
        if (!failure.isEmpty()) {
            throw std::runtime_error(failure.toStdString());
        }
        // Noted after the failure check, so `steps` holds successful changes while
        // `passwordChanges` holds the failed attempts too.
        steps.append(QStringLiteral("changePassword"));
        co_return true;
    }
    QCoro::Task<QList<TrafficLog>> fetchTrafficLogs() override
    {
        ++trafficFetches;
        while (holdLists) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        }
        if (!failure.isEmpty()) {
            throw std::runtime_error(failure.toStdString());
        }
        QList<TrafficLog> copy = traffic;
        co_return copy;
    }
    QCoro::Task<InviteCodeResponse> fetchInviteCodes() override
    {
        ++inviteFetches;
        while (holdLists) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        }
        if (!failure.isEmpty()) {
            throw std::runtime_error(failure.toStdString());
        }
        InviteCodeResponse copy = invites;
        co_return copy;
    }
    QCoro::Task<void> createInviteCode() override
    {
        // Counted before the failure check, so failures use up numbers: after one failed creation
        // the next code is NEW2.
        ++creations;
        if (!createFailure.isEmpty()) {
            // The temporary byte array lives until the end of this full expression, and fail()
            // copies the text into the exception, so the pointer stays valid long enough.
            fail(createFailure.toUtf8().constData());
        }
        InviteCode code;
        code.code = QStringLiteral("NEW%1").arg(creations);
        // The new code shows up at the next fetchInviteCodes(), which answers from the same list.
        invites.codes.append(code);
        co_return;
    }

    // AccountActions
    bool has(AccountEntry entry) const override { return present.contains(entry); }
    void open(AccountEntry entry, QWidget*) override { opened.append(entry); }
    void openPlans() override { ++planListOpens; }
    void openPlanDetail(QWidget*, qint64 planId) override { planDetails.append(planId); }
    void notifyPaymentSuccess() override { ++payments; }
    QCoro::Task<void> forgetStoredPassword() override
    {
        // Noted before the failure check, unlike in changePassword(): a step that throws is in the
        // list as well.
        steps.append(QStringLiteral("forgetStoredPassword"));
        if (failForget) {
            throw std::runtime_error("secret store locked");
        }
        co_return;
    }
    QCoro::Task<void> logout() override
    {
        steps.append(QStringLiteral("logout"));
        co_return;
    }
    void log(const QString&) override { }

    // ToolsActions
    bool has(ToolsRow) const override { return false; }
    QWidget* makePage(ToolsRow row) override { return new QLabel(ToolsRules::rowName(row)); }
    void runLoopback() override { }

    /// Fails as the panel layer does when `panelHeading` is set (the operation's heading and
    /// the reason), else with the bare reason.
    [[noreturn]] void fail(const char* reason) const
    {
        if (!panelHeading.isEmpty()) {
            throw PanelError(panelHeading, QString::fromUtf8(reason));
        }
        throw std::runtime_error(reason);
    }

    StateFixture f;
    /// The heading the account records, the withdrawal configuration and a new invitation code
    /// fail under; none: they fail with the bare reason.
    QString panelHeading;
    UserInfo user;
    SubscribeInfo subscription;
    bool failAccount = false;
    int userFetches = 0;
    RemoteConfig remote;
    bool failRemote = false;
    // The withdrawal configuration is held back while set, and fails when set.
    bool holdMethods = false;
    bool failMethods = false;
    QStringList methods{QStringLiteral("Alipay"), QStringLiteral("Bank")};
    bool answer = true;
    /// A failure text the next calls throw with; empty: they succeed.
    QString failure;
    QString createFailure;
    bool failForget = false;
    // The gift card and password answers are held back while set.
    bool holdAnswers = false;
    // The traffic records and the invitation codes are held back while set.
    bool holdLists = false;
    QList<TrafficLog> traffic;
    InviteCodeResponse invites;
    QSet<AccountEntry> present;

    QList<qint64> transfers;
    bool holdTransfer = false;  // the transfer's answer waits while set
    QList<std::pair<QString, QString>> withdrawals;
    QStringList giftCards;
    QList<std::pair<QString, QString>> passwordChanges;
    // One list for panel calls and application actions alike, so a test can check their order
    // across both.
    QStringList steps;
    int trafficFetches = 0;
    int inviteFetches = 0;
    int creations = 0;
    QList<AccountEntry> opened;
    int planListOpens = 0;
    QList<qint64> planDetails;
    int payments = 0;

    // The members from here on depend on this order: `tools` is built from `services`, and
    // `context` from `services`, both notifiers and `tools`.
    FakeScreenServices services;
    UserInfoNotifier userInfo;
    SubscribeInfoNotifier subscribeInfo;
    ToolsContext tools;
    AccountContext context;
};

}  // namespace veskar
