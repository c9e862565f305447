#pragma once

#include "model/TrayState.h"
#include "shell/TrayMenu.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace veskar {

class Render;
class ShellController;
class TrayService;
class Window;

/// The tray: rebuilds the icon, tool tip and menu from the tray state and runs what the user
/// chooses. A primary click on the icon brings the window forward.
class TrayManager : public QObject {
    Q_OBJECT

public:
    /// `signedIn` answers whether a panel user is signed in; `render` may be absent.
    TrayManager(TrayService& service, ShellController& controller, Window& window, Render* render,
        std::function<bool()> signedIn, QObject* parent = nullptr);

    /// Each new tray state: a changed one asks the controller to rebuild the tray.
    void stateChanged(const TrayState& state);
    /// Sets the icon, the tool tip and the menu built from `state`.
    void update(const TrayState& state);

    /// The menu last handed to the tray.
    const QList<TrayMenuItem>& menu() const { return m_menu; }
    /// Runs the item with this identifier of the menu last handed over; nothing for another.
    void choose(int id);

private:
    void run(const TrayMenuItem& item);

    TrayService& m_service;
    ShellController& m_controller;
    Window& m_window;
    QPointer<Render> m_render;
    std::function<bool()> m_signedIn;
    std::optional<TrayState> m_previous;
    QList<TrayMenuItem> m_menu;
};

}  // namespace veskar
