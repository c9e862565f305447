/*
 * Turns the tray state into icon, tool tip and menu, and a chosen identifier back into a
 * controller or window call. stateChanged draws nothing itself: it asks the controller to update
 * the tray, and update does the drawing. m_menu holds the rows last built, and choose looks
 * identifiers up there alone.
 */
#include "shell/TrayManager.h"

#include "shell/AppIcon.h"
#include "shell/Render.h"
#include "shell/ShellController.h"
#include "shell/TrayService.h"
#include "shell/Window.h"

#include <QClipboard>
#include <QGuiApplication>

namespace veskar {

TrayManager::TrayManager(TrayService& service, ShellController& controller, Window& window, Render* render,
    std::function<bool()> signedIn, QObject* parent)
    : QObject(parent), m_service(service), m_controller(controller), m_window(window), m_render(render),
      m_signedIn(std::move(signedIn))
{
    connect(&m_service, &TrayService::clicked, this, [this] { m_window.show(); });
    connect(&m_service, &TrayService::itemChosen, this, &TrayManager::choose);
}

void TrayManager::stateChanged(const TrayState& state)
{
    // The first state passes because m_previous is still empty; after that an equal state stops
    // here and the open menu is not replaced for nothing.
    if (m_previous && *m_previous == state) {
        return;
    }
    // Stored before the call, so the same state arriving again during updateTray is already seen
    // as known.
    m_previous = state;
    m_controller.updateTray();
}

void TrayManager::update(const TrayState& state)
{
    // One answer for the whole menu, so its rows never disagree.
    const bool signedIn = m_signedIn && m_signedIn();
    m_service.setIcon(state.isStart);
    m_service.setToolTip(AppIcon::displayName());
    // Kept here as well as handed over, since the service later reports a bare identifier.
    m_menu = TrayMenu::build(state, signedIn);
    m_service.setMenu(m_menu);
}

void TrayManager::choose(int id)
{
    // Null for a separator or for an identifier from a replaced menu; otherwise it points into
    // m_menu.
    const TrayMenuItem* item = TrayMenu::find(m_menu, id);
    if (!item) {
        return;
    }
    const TrayMenuItem chosen = *item;  // the action may rebuild the menu
    run(chosen);
    if (m_render) {
        m_render->active();
    }
}

void TrayManager::run(const TrayMenuItem& item)
{
    switch (item.action) {
    case TrayAction::none:
        break;
    case TrayAction::show:
        m_window.show();
        break;
    case TrayAction::toggleStart:
        m_controller.updateStart();
        break;
    case TrayAction::changeMode:
        m_controller.changeMode(item.mode);
        break;
    case TrayAction::toggleTun:
        m_controller.updateTun();
        break;
    case TrayAction::toggleSystemProxy:
        m_controller.updateSystemProxy();
        break;
    case TrayAction::toggleAutoLaunch:
        m_controller.updateAutoLaunch();
        break;
    case TrayAction::copyEnvVar:
        if (QClipboard* clipboard = QGuiApplication::clipboard()) {
            // The text was fixed when the menu was built, so it carries that state's port.
            clipboard->setText(item.clipboardText);
        }
        break;
    case TrayAction::exit:
        m_controller.handleExit();
        break;
    }
}

}  // namespace veskar
