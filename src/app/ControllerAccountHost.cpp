/*
 * Carries out account-side requests by forwarding them to the controller, the state providers, the
 * preferences and the profile store held in `m_s`; it keeps no state of its own. Profile edits and
 * starting or stopping go through the controller, while the selected profile id and the current
 * page are written straight to the providers. Reads return whatever the providers hold at the
 * moment of the call.
 */
#include "app/ControllerAccountHost.h"

#include "control/AppController.h"
#include "control/DesktopServices.h"
#include "control/GlobalState.h"
#include "control/Preferences.h"
#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "proxycore/CoreConfigStatus.h"
#include "proxycore/ProfileFiles.h"

#include <stdexcept>

namespace veskar {

ControllerAccountHost::ControllerAccountHost(Services services) : m_s(services)
{ }

QCoro::Task<void> ControllerAccountHost::stopProxy()
{
    co_await m_s.controller->updateStatus(false);
}

bool ControllerAccountHost::isProxyRunning() const
{
    // Running means that a run time is present, whatever its value: a present zero still counts.
    return m_s.providers->runTime.value().has_value();
}

const CoreConfigStatus& ControllerAccountHost::coreConfigStatus() const
{
    return m_s.configStatus->value();
}

void ControllerAccountHost::resetCoreConfigStatus()
{
    m_s.configStatus->reset();
}

QCoro::Task<void> ControllerAccountHost::applyProfile()
{
    co_await m_s.controller->applyProfile(true, true);
}

QList<Profile> ControllerAccountHost::profiles() const
{
    return m_s.providers->profiles.value();
}

std::optional<QString> ControllerAccountHost::currentProfileId() const
{
    return m_s.providers->currentProfileId.value();
}

void ControllerAccountHost::setCurrentProfileId(const QString& id)
{
    // Only records the selection; `applyProfile` is a separate call.
    m_s.providers->currentProfileId.set(id);
}

void ControllerAccountHost::setProfile(const Profile& profile)
{
    m_s.controller->setProfile(profile);
}

QCoro::Task<void> ControllerAccountHost::addProfile(const Profile& profile)
{
    return m_s.controller->addProfile(profile);
}

QCoro::Task<void> ControllerAccountHost::deleteProfile(const QString& id)
{
    return m_s.controller->deleteProfile(id);
}

void ControllerAccountHost::suppressNextProfileApplyLoading()
{
    m_s.controller->suppressNextProfileApplyLoading();
}

QCoro::Task<Profile> ControllerAccountHost::saveSubscriptionBytes(const Profile& profile, const QByteArray& bytes,
    const QMap<QString, std::optional<QString>>& headers)
{
    co_return co_await m_s.profileFiles->saveSubscriptionBytes(profile, bytes, headers);
}

QCoro::Task<void> ControllerAccountHost::savePreferences()
{
    // A local copy that stays alive across the suspension below, so changes made to the state
    // while the save is pending are not part of it.
    const Config config = m_s.state->config();
    const bool saved = co_await m_s.state->preferences().saveConfig(config);
    // Turns a false result into an exception, which reaches the caller when it awaits the task;
    // `setBool` hands its result back instead.
    if (!saved) {
        throw std::runtime_error("the preferences could not be saved");
    }
}

std::optional<bool> ControllerAccountHost::getBool(const QString& name) const
{
    return m_s.state->preferences().getBool(name);
}

bool ControllerAccountHost::setBool(const QString& name, bool value)
{
    return m_s.state->preferences().setBool(name, value);
}

void ControllerAccountHost::updateTray()
{
    // The desktop services may be null, and then the call does nothing.
    if (m_s.desktop) {
        m_s.desktop->updateTray(m_s.selectors->trayState.value());
    }
}

void ControllerAccountHost::showDashboard()
{
    m_s.providers->currentPageLabel.set(PageLabel::dashboard);
}

}  // namespace veskar
