#pragma once

#include "model/HotKeyAction.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

namespace veskar {

class HotKeys;
class ShellController;

/// Keeps the system-wide hotkeys in step with the stored list and runs the bound action when a
/// combination goes down. Records without a key or without a modifier are not registered. A
/// combination the system refuses (another program holds it) leaves that action without a
/// hotkey, is logged and shown; the others are not affected.
class HotKeyManager : public QObject {
    Q_OBJECT

public:
    /// `hotKeys` is absent where the system has none.
    HotKeyManager(HotKeys* hotKeys, ShellController& controller, QObject* parent = nullptr);

    /// Each new list, the current one first. An unchanged list (same records in the same order)
    /// leaves the registrations alone; any other renews all of them.
    void actionsChanged(const QList<HotKeyAction>& actions);

    /// The actions of the registered combinations, in the order handed to the system.
    const QList<HotKeyAction>& registered() const { return m_registered; }

    /// Takes every combination back from the system until as many `resume` calls have come, then
    /// registers the newest list again: while a combination is being recorded, pressing one that
    /// is registered must reach the recorder instead of running its action.
    void suspend();
    void resume();
    bool isSuspended() const { return m_suspensions > 0; }

private:
    void renew(const QList<HotKeyAction>& actions);
    void activated(int index);

    QPointer<HotKeys> m_hotKeys;
    ShellController& m_controller;
    std::optional<QList<HotKeyAction>> m_previous;
    QList<HotKeyAction> m_registered;
    int m_suspensions = 0;
};

}  // namespace veskar
