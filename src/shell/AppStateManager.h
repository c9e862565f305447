#pragma once

#include "model/Enums.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QWidget;

namespace veskar {

class Render;
class ShellController;

/// Ties the application to the system's life-cycle and appearance: when the system suspends
/// the application, or the main window is hidden or minimised (which is all a desktop system
/// tells), the configuration is saved and drawing pauses; every other life-cycle
/// change and any pointer press, hover or wheel turn over the window resumes drawing; a change
/// of the system's light or dark appearance reaches the controller.
class AppStateManager : public QObject {
    Q_OBJECT

public:
    /// `render` may be absent. `prefersDark` reads the system's appearance (nothing when it has
    /// none).
    AppStateManager(ShellController& controller, Render* render, QWidget* window,
        std::function<std::optional<bool>()> prefersDark, QObject* parent = nullptr);

    void lifecycleChanged(Qt::ApplicationState state);
    /// Reads the system's appearance again and passes it on.
    void appearanceChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ShellController& m_controller;
    QPointer<Render> m_render;
    QPointer<QWidget> m_window;
    bool m_outOfSight = true;
    std::function<std::optional<bool>()> m_prefersDark;
};

}  // namespace veskar
