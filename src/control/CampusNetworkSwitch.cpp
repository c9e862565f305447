/*
 * Turns the campus-network mode on and off in coroutines that change settings, restart the core
 * and report to a view that may vanish meanwhile. enable and disable both go through run, which
 * lets one procedure run at a time and turns an exception from the steps into a logged and shown
 * message. The steps write the settings through the state providers, ask for them to be applied
 * and then wait for restartAndRefresh. A memo in the preferences links the two directions:
 * enableSteps stores it before changing a setting, disableSteps puts its values back and then
 * deletes it.
 */
#include "control/CampusNetworkSwitch.h"

#include "control/CampusNetworkView.h"
#include "control/Preferences.h"
#include "control/StateProviders.h"
#include "l10n/AppLocalizations.h"
#include "model/FailureText.h"

namespace veskar {

namespace {

/// The view, while its owner exists.
CampusNetworkView* campusSwitchView(const QPointer<QObject>& owner, CampusNetworkView* view)
{
    // The view is a plain pointer that cannot tell whether it still exists, so its owner stands in
    // for it. Ask again after every wait instead of keeping the result.
    return owner ? view : nullptr;
}

}  // namespace

CampusNetworkSwitch::CampusNetworkSwitch(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{ }

QString CampusNetworkSwitch::memoKey()
{
    return QStringLiteral("campusNetworkMemo");
}

bool CampusNetworkSwitch::isOn() const
{
    // The mode has no flag of its own: it is read from the two live settings, so changing either
    // by hand also changes the answer.
    return m_services.providers.patchClashConfig.value().dns.useHosts && m_services.providers.overrideDns.value();
}

std::optional<CampusNetworkMemo> CampusNetworkSwitch::memo() const
{
    const std::optional<QString> text = m_services.preferences.getString(memoKey());
    if (!text) {
        return std::nullopt;
    }
    // Parsing without exceptions gives a discarded value for malformed text. fromJson refuses that
    // as no object, so an unreadable memo counts as none.
    const OrderedJson json = OrderedJson::parse(text->toStdString(), nullptr, false);
    return CampusNetworkMemo::fromJson(json);
}

void CampusNetworkSwitch::setRunning(bool running)
{
    if (m_running != running) {
        m_running = running;
        emit runningChanged(running);
    }
}

void CampusNetworkSwitch::log(const QString& text) const
{
    m_services.log(text);
}

QCoro::Task<void> CampusNetworkSwitch::enable(QObject* viewOwner, CampusNetworkView* view)
{
    return run(true, viewOwner, view);
}

QCoro::Task<void> CampusNetworkSwitch::disable(QObject* viewOwner, CampusNetworkView* view)
{
    return run(false, viewOwner, view);
}

QCoro::Task<void> CampusNetworkSwitch::run(bool on, QObject* viewOwner, CampusNetworkView* view)
{
    if (m_running) {
        co_return;
    }
    QPointer<QObject> owner(viewOwner);
    QPointer<CampusNetworkSwitch> self(this);
    // Set before the first wait, so a second call made while the steps are suspended returns at
    // the test above.
    setRunning(true);
    std::exception_ptr failure;
    try {
        auto steps = on ? enableSteps(viewOwner, view) : disableSteps(viewOwner, view);
        co_await std::move(steps);
    } catch (...) {
        // The failure is kept until the running flag is cleared, so success and failure leave the
        // switch ready for the next call alike.
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    setRunning(false);
    if (failure) {
        const AppLocalizations& texts = appLocalizations();
        const QString text = (on ? texts.enablefailed() : texts.campusmodeofffailed()) + QStringLiteral(": ") +
            FailureText::of(failure, QStringLiteral("unknown failure"));
        log(text);
        if (CampusNetworkView* shown = campusSwitchView(owner, view)) {
            shown->closeProgress();
            shown->showResult(text, true);
        }
    }
}

QCoro::Task<void> CampusNetworkSwitch::enableSteps(QObject* viewOwner, CampusNetworkView* view)
{
    QPointer<QObject> owner(viewOwner);
    const AppLocalizations& texts = appLocalizations();
    if (CampusNetworkView* shown = campusSwitchView(owner, view)) {
        shown->showProgress(texts.enablecampusnetwork());
    }
    auto fetch = m_services.campusHosts();
    // A fetch that throws ends in run with no setting changed and no memo written.
    const QStringList campusHosts = co_await std::move(fetch);
    StateProviders& p = m_services.providers;
    if (campusHosts.isEmpty()) {
        if (CampusNetworkView* shown = campusSwitchView(owner, view)) {
            shown->closeProgress();
            shown->showResult(texts.noFoundSubscription(), true);
        }
        co_return;
    }
    // Read after the fetch, so edits the user made during that wait are part of what is merged and
    // remembered.
    const ClashConfig patch = p.patchClashConfig.value();
    const CampusHosts::Merge merged =
        CampusHosts::merge(patch.hosts, patch.dns.useHosts, p.overrideDns.value(), campusHosts, memo());
    for (const QString& line : merged.dropped) {
        log(QStringLiteral("campus host line dropped (not an IP address and a host name): ") + line);
    }
    // Entries carried over from an earlier memo count too: with those left, the switch-on goes
    // ahead even if every fetched line was dropped.
    if (merged.memo.added.isEmpty()) {
        if (CampusNetworkView* shown = campusSwitchView(owner, view)) {
            shown->closeProgress();
            shown->showResult(texts.noFoundSubscription(), true);
        }
        co_return;
    }
    // The memo goes first: a switch-on cut short must still be undone by the switch-off.
    const std::string memoText = merged.memo.toJson().dump();
    if (!m_services.preferences.setString(memoKey(), QString::fromStdString(memoText))) {
        throw std::runtime_error("the current settings could not be remembered");
    }
    // Only the hosts and useHosts are replaced; the rest of the patch stays as it is at this
    // moment.
    p.patchClashConfig.update([&merged](const ClashConfig& c) -> std::optional<ClashConfig> {
        ClashConfig next = c;
        next.hosts = merged.hosts;
        next.dns.useHosts = true;
        return next;
    });
    p.overrideDns.set(true);
    m_services.applySettings();
    if (CampusNetworkView* shown = campusSwitchView(owner, view)) {
        shown->showProgress(texts.campusnetworklaunched());
    }
    auto restart = restartAndRefresh(viewOwner, view);
    // If this throws, run reports the failure, but the settings and the memo stay in place, so a
    // switch-off can still undo them.
    co_await std::move(restart);
    if (CampusNetworkView* shown = campusSwitchView(owner, view)) {
        shown->closeProgress();
        shown->showResult(texts.enableandtakeeffect(), false);
    }
}

QCoro::Task<void> CampusNetworkSwitch::disableSteps(QObject* viewOwner, CampusNetworkView* view)
{
    QPointer<QObject> owner(viewOwner);
    const AppLocalizations& texts = appLocalizations();
    if (CampusNetworkView* shown = campusSwitchView(owner, view)) {
        shown->showProgress(texts.turnoffcampusmode());
    }
    StateProviders& p = m_services.providers;
    const std::optional<CampusNetworkMemo> remembered = memo();
    // Without a memo (a switch-on of an older version) the hosts stay as they are: only the
    // switches go off, which takes the entries out of use without losing any.
    const StringMap hosts = remembered ? CampusHosts::restore(p.patchClashConfig.value().hosts, *remembered)
                                       : p.patchClashConfig.value().hosts;
    const bool useHosts = remembered ? remembered->useHosts : false;
    const bool overrideDns = remembered ? remembered->overrideDns : false;
    p.patchClashConfig.update([&hosts, useHosts](const ClashConfig& c) -> std::optional<ClashConfig> {
        ClashConfig next = c;
        next.hosts = hosts;
        next.dns.useHosts = useHosts;
        return next;
    });
    p.overrideDns.set(overrideDns);
    // Both switches on again would read as the mode still on.
    if (useHosts && overrideDns) {
        p.overrideDns.set(false);
    }
    // A memo left behind would reach merge as the earlier one at the next switch-on, and its old
    // DNS switches would be remembered in place of the current ones.
    m_services.preferences.remove(memoKey());
    m_services.applySettings();
    if (CampusNetworkView* shown = campusSwitchView(owner, view)) {
        shown->showProgress(texts.campusmodeoff());
    }
    auto restart = restartAndRefresh(viewOwner, view);
    co_await std::move(restart);
    if (CampusNetworkView* shown = campusSwitchView(owner, view)) {
        shown->closeProgress();
        shown->showResult(texts.campusmodeoffsuccess(), false);
    }
}

QCoro::Task<void> CampusNetworkSwitch::restartAndRefresh(QObject* viewOwner, CampusNetworkView* view)
{
    QPointer<QObject> owner(viewOwner);
    auto restart = m_services.restartCore();
    co_await std::move(restart);
    const StateProviders& p = m_services.providers;
    const std::optional<Profile> profile = Profile::getProfile(p.profiles.value(), p.currentProfileId.value());
    // Without a current profile or an address to download from, this is a normal end, and the
    // caller goes on to its success message.
    if (!profile || profile->url.isEmpty()) {
        co_return;
    }
    if (CampusNetworkView* shown = campusSwitchView(owner, view)) {
        shown->showProgress(appLocalizations().updateNodeSubscription());
    }
    // The profile is a copy held by this coroutine, so the reference passed on stays valid through
    // the wait.
    auto update = m_services.updateProfile(*profile);
    co_await std::move(update);
}

}  // namespace veskar
