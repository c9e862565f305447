#pragma once

#include "platform/HotKeyBinding.h"

#include <QList>
#include <QObject>

#include <memory>

namespace veskar {

/// System-wide hotkeys: key combinations that reach the application while other programs have
/// the focus. `RegisterHotKey` on Windows, passive key grabs on an X11 display on Linux; other
/// sessions (Wayland) have none and report every registration unavailable.
///
/// Registration is synchronous: `replace` returns only when the system has answered for every
/// entry, so of several lists handed over one after another the latest always wins.
class HotKeys : public QObject {
    Q_OBJECT

public:
    explicit HotKeys(QObject* parent = nullptr);

    /// Whether this session offers system-wide hotkeys at all.
    virtual bool available() const = 0;

    /// Drops every registration of the application, then registers `bindings` in order.
    /// Returns one outcome per entry, in the same order. An entry without a modifier is never
    /// registered (a bare key is not a system-wide hotkey), and an entry equal to an earlier
    /// one of the list is refused.
    QList<HotKeyOutcome> replace(const QList<HotKeyBinding>& bindings);

signals:
    /// The combination at `index` of the list last handed to `replace` went down.
    void activated(int index);

protected:
    /// Drops every registration made through `registerKey`.
    virtual void unregisterAll() = 0;
    /// Registers one combination (with at least one modifier) for the list entry `index`.
    virtual HotKeyOutcome registerKey(int index, const HotKeyBinding& binding) = 0;
};

/// The system-wide hotkeys of this session.
std::unique_ptr<HotKeys> createHotKeys();

}  // namespace veskar
