/*
 * Passes shell requests to the controller through a pointer that may still be null, and reaches
 * the window settings through the providers instead. Each forwarding method tests the pointer when
 * it is called, so an early request is dropped, not queued for later. The window settings skip
 * that test and so work before the controller is handed in.
 */
#include "app/ControllerShell.h"

#include "control/AppController.h"
#include "control/StateProviders.h"

namespace veskar {

void ControllerShell::updateStart()
{
    if (m_controller)
        m_controller->updateStart();
}

void ControllerShell::updateVisible()
{
    if (m_controller)
        m_controller->updateVisible();
}

void ControllerShell::updateMode()
{
    if (m_controller)
        m_controller->updateMode();
}

void ControllerShell::changeMode(Mode mode)
{
    if (m_controller)
        m_controller->changeMode(mode);
}

void ControllerShell::updateSystemProxy()
{
    if (m_controller)
        m_controller->updateSystemProxy();
}

void ControllerShell::updateTun()
{
    if (m_controller)
        m_controller->updateTun();
}

void ControllerShell::updateAutoLaunch()
{
    if (m_controller)
        m_controller->updateAutoLaunch();
}

void ControllerShell::updateTray()
{
    if (m_controller)
        m_controller->updateTray();
}

void ControllerShell::handleBackOrExit()
{
    if (m_controller)
        m_controller->handleBackOrExit();
}

void ControllerShell::handleExit()
{
    if (m_controller)
        m_controller->handleExit();
}

void ControllerShell::savePreferences()
{
    if (m_controller)
        m_controller->savePreferences();
}

void ControllerShell::savePreferencesDebounce()
{
    if (m_controller)
        m_controller->savePreferencesDebounce();
}

void ControllerShell::updateBrightness(Brightness brightness)
{
    if (m_controller)
        m_controller->updateBrightness(brightness);
}

WindowProps ControllerShell::windowProps() const
{
    return m_providers.windowSetting.value();
}

void ControllerShell::updateWindowProps(const std::function<WindowProps(const WindowProps&)>& change)
{
    // The lambda borrows change by reference, so it may run only while this call lasts. The
    // optional holds a value every time, even when change returns its input unaltered.
    m_providers.windowSetting.update([&change](const WindowProps& props) { return std::optional(change(props)); });
}

// Lines logged before the controller is set are lost.
void ControllerShell::log(const QString& line)
{
    if (m_controller)
        m_controller->log(line);
}

void ControllerShell::showNotifier(const QString& text)
{
    if (m_controller)
        m_controller->showNotifier(text);
}

}  // namespace veskar
