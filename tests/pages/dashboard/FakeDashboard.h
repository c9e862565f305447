/*
 * Stands in for both the panel and the actions behind the dashboard. Each call leaves a trace in a
 * counter or a list, and some then answer from fields the test has set. The fail flags make a call
 * throw after it was recorded, so a failed attempt can still be checked. In the coroutines the
 * exception travels in the task and surfaces where the task is awaited.
 */
#pragma once

#include "control/StateProviders.h"
#include "pages/dashboard/DashboardActions.h"
#include "pages/dashboard/DashboardPanel.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

namespace veskar {

/// The dashboard's panel and actions as a test sets them: a remote configuration and notice
/// list to answer with, and recorders of what the screens ask for. A start, a stop and a mode
/// change also reach `store` when one is given.
struct FakeDashboard : DashboardPanel, DashboardActions {
    QCoro::Task<RemoteConfig> remoteConfig() override
    {
        calls.append(QStringLiteral("remoteConfig"));
        if (failRemote) {
            throw std::runtime_error("no configuration");
        }
        // The answer is a copy, so a later edit of `remote` changes the next answer and not one
        // already given.
        RemoteConfig copy = remote;
        co_return copy;
    }
    QCoro::Task<QList<Notice>> fetchNotices() override
    {
        ++noticeFetches;
        // Parsed anew on each fetch. JSON that is no list makes the fetch fail, as listFromJson
        // throws on it.
        QList<Notice> copy = Notice::listFromJson(notices);
        co_return copy;
    }

    QCoro::Task<void> updateStatus(bool start) override
    {
        // The request is noted first. With failStatus set, a start or a stop throws before the
        // store is touched, so runTime keeps its old value.
        statusCalls.push_back(start);
        if (failStatus) {
            throw std::runtime_error("core did not start");
        }
        if (store) {
            // A start stores 0 and a stop stores no value, so 0 means running.
            store->runTime.set(start ? std::optional<qint64>(0) : std::nullopt);
        }
        // Makes the function a coroutine; without it the body would be a plain function that
        // returns no task.
        co_return;
    }
    void savePreferences() override { ++saves; }
    void savePreferencesDebounce() override { ++debouncedSaves; }
    void changeMode(Mode mode) override
    {
        modes.push_back(mode);
        if (store) {
            // The update works on a copy and replaces only the mode, so the rest of the
            // configuration stays.
            store->patchClashConfig.update([mode](const ClashConfig& c) -> std::optional<ClashConfig> {
                ClashConfig next = c;
                next.mode = mode;
                return next;
            });
        }
    }
    QCoro::Task<void> updateLocalIp() override
    {
        ++localIpLookups;
        co_return;
    }
    void updateClashConfigDebounce() override { calls.append(QStringLiteral("applyDebounced")); }
    QCoro::Task<void> restartCore() override
    {
        // The note is asked for at the moment of the restart, so it can record the state at that
        // time: a note "x" gives "restart x". onRestart runs next, even when the restart is about
        // to fail, and may itself set failRestart, which is checked after it.
        calls.append(restartNote ? QStringLiteral("restart ") + restartNote() : QStringLiteral("restart"));
        if (onRestart) {
            onRestart();
        }
        if (failRestart) {
            throw std::runtime_error("core gone");
        }
        co_return;
    }
    QCoro::Task<void> updateProfile(const Profile& profile) override
    {
        calls.append(QStringLiteral("update ") + profile.id);
        co_return;
    }
    void showNotice(QWidget*, const std::optional<QString>& title, const QString& content) override
    {
        // Title and content are joined by a bar: "A" and "a" give "A|a", and a missing title gives
        // "(untitled)|a".
        shownNotices.append(title.value_or(QStringLiteral("(untitled)")) + u'|' + content);
    }
    void openNoticeCenter(QWidget*) override { ++noticeCentreOpenings; }
    void openPlans() override { ++plansOpenings; }
    void openPlanDetail(QWidget*, qint64 planId) override { planDetails.append(planId); }
    void log(const QString& text) override { logged.append(text); }

    // Not owned. While it is null, starts, stops and mode changes are only recorded.
    StateProviders* store = nullptr;
    RemoteConfig remote;
    bool failRemote = false;
    // Begins as an empty list, so a fetch succeeds with no notices until a test sets some.
    Json notices = Json::array();
    int noticeFetches = 0;
    std::vector<bool> statusCalls;
    bool failStatus = false;
    int saves = 0;
    int debouncedSaves = 0;
    std::vector<Mode> modes;
    int localIpLookups = 0;
    /// The campus switch's steps, in order.
    QStringList calls;
    /// Added to the restart's entry in `calls`.
    std::function<QString()> restartNote;
    // May stay empty; it is tested before the call, since calling an empty std::function throws.
    std::function<void()> onRestart;
    bool failRestart = false;
    QStringList shownNotices;
    int noticeCentreOpenings = 0;
    int plansOpenings = 0;
    QList<qint64> planDetails;
    QStringList logged;
};

}  // namespace veskar
