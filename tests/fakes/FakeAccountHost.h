/*
 * Stands in for the application in tests of the account layer, with profiles, proxy state and core
 * status held in public members. A test sets switches beforehand to make a call fail, wait or stay
 * silent, then reads the call log and the stored values. Applying a profile or making one current
 * goes through coreApplies, which writes the outcome into the status without a real core.
 */
#pragma once

#include "model/FailureText.h"
#include "panel/AccountHost.h"
#include "panel/SharedOutcome.h"
#include "proxycore/CoreConfigStatus.h"

#include <QStringList>

#include <stdexcept>

namespace veskar {

/// The application as the account layer sees it, in memory: every call is noted in `calls`.
class FakeAccountHost final : public AccountHost {
public:
    QCoro::Task<void> stopProxy() override
    {
        calls << QStringLiteral("stopProxy");
        // While held, the stop is logged but running stays true, so a test can look at the state
        // in between until releaseStop lets it finish.
        if (holdStop) {
            co_await qCoro(&stopGate, &OutcomeSignal::settled);
        }
        running = false;
    }
    bool isProxyRunning() const override { return running; }
    const CoreConfigStatus& coreConfigStatus() const override { return status; }
    void resetCoreConfigStatus() override
    {
        calls << QStringLiteral("resetCoreConfigStatus");
        status = CoreConfigStatus{};
    }
    QCoro::Task<void> applyProfile() override
    {
        calls << QStringLiteral("applyProfile");
        // The attempt is already logged when it fails; the exception reaches whoever awaits the
        // task.
        if (applyFailure) {
            throw std::runtime_error(applyFailure);
        }
        if (current) {
            coreApplies(*current);
        }
        co_return;
    }
    QList<Profile> profiles() const override { return list; }
    std::optional<QString> currentProfileId() const override { return current; }
    void setCurrentProfileId(const QString& id) override
    {
        calls << QStringLiteral("setCurrent ") + id;
        current = id;
        coreApplies(id);
    }
    // Replaces the profile with the same id in place, keeping its position, or appends a new one.
    // It adds nothing to the log, so addProfile leaves a single entry.
    void setProfile(const Profile& profile) override
    {
        for (Profile& p : list) {
            if (p.id == profile.id) {
                p = profile;
                return;
            }
        }
        list.append(profile);
    }
    QCoro::Task<void> addProfile(const Profile& profile) override
    {
        calls << QStringLiteral("addProfile ") + profile.id;
        setProfile(profile);
        // Only a profile added while none is current becomes current: adding a and then b to an
        // empty host leaves a current, and the core is told only of a.
        if (!current) {
            current = profile.id;
            coreApplies(profile.id);
        }
        co_return;
    }
    QCoro::Task<void> deleteProfile(const QString& id) override
    {
        calls << QStringLiteral("deleteProfile ") + id;
        list.removeIf([&](const Profile& p) { return p.id == id; });
        // No other profile takes the place of a deleted current one, and the core status stays as
        // it was.
        if (current == id) {
            current.reset();
        }
        co_return;
    }
    void suppressNextProfileApplyLoading() override { calls << QStringLiteral("suppressLoading"); }
    QCoro::Task<Profile> saveSubscriptionBytes(const Profile& profile, const QByteArray& bytes,
        const QMap<QString, std::optional<QString>>& headers) override
    {
        // The plain failure wins when both are set. Bytes and headers are recorded only after both
        // checks, so a refused save leaves no trace in them.
        if (saveFailure) {
            throw std::runtime_error(saveFailure);
        }
        if (saveRefusalKey) {
            throw CataloguedFailure(*saveRefusalKey, "refused by the store");
        }
        saved.append(bytes);
        savedHeaders = headers;
        co_return profile;
    }
    QCoro::Task<void> savePreferences() override
    {
        calls << QStringLiteral("savePreferences");
        if (saveFails) {
            throw std::runtime_error("disk full");
        }
        co_return;
    }
    std::optional<bool> getBool(const QString& name) const override
    {
        // A name that was never set gives no value, which callers can tell from a stored false.
        return bools.contains(name) ? std::optional<bool>(bools.value(name)) : std::nullopt;
    }
    bool setBool(const QString& name, bool value) override
    {
        bools.insert(name, value);
        return true;
    }
    void updateTray() override { calls << QStringLiteral("updateTray"); }
    void showDashboard() override { calls << QStringLiteral("showDashboard"); }

    /// What the core does when a profile becomes current or is applied: reports it applied
    /// at once, fails with `coreError`, or (`coreSilent`) says nothing.
    void coreApplies(const QString& id)
    {
        // Silence wins over coreError when both are set.
        if (coreSilent) {
            return;
        }
        if (coreError) {
            // A failure leaves the phase, the ready flag and the last applied id untouched.
            status.lastFailedProfileId = id;
            status.error = QString::fromLatin1(coreError);
            return;
        }
        status.lastAppliedProfileId = id;
        status.phase = CoreConfigPhase::idle;
        status.ready = true;
    }

    void releaseStop()
    {
        // Cleared before the signal, so a stop begun by the resumed code is not held again.
        holdStop = false;
        emit stopGate.settled();
    }

    QStringList calls;
    QList<Profile> list;
    std::optional<QString> current;
    bool running = false;
    CoreConfigStatus status;
    QMap<QString, bool> bools;
    bool saveFails = false;
    bool holdStop = false;
    OutcomeSignal stopGate;
    // Null means success. The text is not owned, so it must outlive the call; a string literal
    // does.
    const char* applyFailure = nullptr;
    const char* saveFailure = nullptr;
    /// The store refuses the bytes with this catalogued failure (as it refuses a profile that is
    /// not UTF-8).
    std::optional<QString> saveRefusalKey;
    const char* coreError = nullptr;
    bool coreSilent = false;
    QList<QByteArray> saved;
    // Holds the headers of the latest save only, while saved keeps the bytes of each one.
    QMap<QString, std::optional<QString>> savedHeaders;
};

}  // namespace veskar
