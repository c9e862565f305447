/*
 * Hands the stored hotkeys to the system as one complete set and maps an activation back to its
 * action by index. A new list comes in through actionsChanged, renew registers it, and activated
 * looks the index up in m_registered, which therefore has to match the last set handed over, row
 * by row. Suspensions are counted, and lists arriving meanwhile are only remembered.
 */
#include "shell/HotKeyManager.h"

#include "l10n/AppLocalizations.h"
#include "platform/HotKeys.h"
#include "shell/KeyboardKeys.h"
#include "shell/ShellController.h"

namespace veskar {

HotKeyManager::HotKeyManager(HotKeys* hotKeys, ShellController& controller, QObject* parent)
    : QObject(parent), m_hotKeys(hotKeys), m_controller(controller)
{
    if (m_hotKeys) {
        connect(m_hotKeys, &HotKeys::activated, this, &HotKeyManager::activated);
    }
}

void HotKeyManager::actionsChanged(const QList<HotKeyAction>& actions)
{
    // m_previous is empty before the first call, so the first list gets past this test even when
    // it has no records.
    if (m_previous && *m_previous == actions) {
        return;
    }
    m_previous = actions;
    if (m_suspensions == 0) {
        renew(actions);
    }
}

void HotKeyManager::suspend()
{
    // The count goes up even without hotkeys, so each resume still finds its suspend.
    if (m_suspensions++ > 0 || !m_hotKeys) {
        return;
    }
    m_hotKeys->replace({});
    // An activation that still arrives now finds no row and is ignored.
    m_registered.clear();
}

void HotKeyManager::resume()
{
    // A resume without a suspend is ignored. After two suspends the first resume takes the count
    // from 2 to 1 and returns; the second reaches 0 and registers again.
    if (m_suspensions == 0 || --m_suspensions > 0) {
        return;
    }
    renew(m_previous.value_or(QList<HotKeyAction>()));
}

void HotKeyManager::renew(const QList<HotKeyAction>& actions)
{
    if (!m_hotKeys) {
        return;
    }
    // Both lists grow together, so a position means the same record in each. Of three records
    // where the second has no key, the third gets index 1.
    QList<HotKeyAction> complete;
    QList<HotKeyBinding> bindings;
    for (const HotKeyAction& action : actions) {
        if (const std::optional<HotKeyBinding> binding = KeyboardKeys::binding(action)) {
            complete.append(action);
            bindings.append(*binding);
        }
    }
    // The system answers every registration before replace returns, so renewals never overlap
    // and the newest list is always the one in force.
    const QList<HotKeyOutcome> outcomes = m_hotKeys->replace(bindings);
    // Refused records stay in the list too; removing them would shift the indexes of those after
    // them.
    m_registered = complete;
    for (int i = 0; i < outcomes.size(); ++i) {
        const HotKeyAction& action = complete[i];
        const QString what = KeyboardKeys::actionMessage(action.action) + QStringLiteral(" (") +
            KeyboardKeys::combination(action) + QLatin1Char(')');
        switch (outcomes[i]) {
        case HotKeyOutcome::registered:
            break;
        case HotKeyOutcome::refused:
            m_controller.log(QStringLiteral("hotkey refused: ") + what);
            m_controller.showNotifier(appLocalizations().hotkeyConflict() + QStringLiteral(": ") + what);
            break;
        case HotKeyOutcome::unsupported:
            m_controller.log(QStringLiteral("hotkey not supported here: ") + what);
            break;
        case HotKeyOutcome::unavailable:
            m_controller.log(QStringLiteral("system-wide hotkeys are not available: ") + what);
            break;
        }
    }
}

void HotKeyManager::activated(int index)
{
    if (index < 0 || index >= m_registered.size()) {
        return;
    }
    switch (m_registered[index].action) {
    case HotAction::start:
        m_controller.updateStart();
        break;
    case HotAction::view:
        m_controller.updateVisible();
        break;
    case HotAction::mode:
        m_controller.updateMode();
        break;
    case HotAction::proxy:
        m_controller.updateSystemProxy();
        break;
    case HotAction::tun:
        m_controller.updateTun();
        break;
    }
}

}  // namespace veskar
