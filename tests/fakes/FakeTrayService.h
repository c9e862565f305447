#pragma once

#include "shell/TrayService.h"

namespace veskar {

/// A tray without a notification area: keeps what was set and lets a test click the icon or
/// choose an item as the system would.
class FakeTrayService final : public TrayService {
public:
    void setIcon(bool isRunning) override { running = isRunning; }
    void setToolTip(const QString& text) override { toolTip = text; }
    void setMenu(const QList<TrayMenuItem>& items) override { menu = items; }

    void click() { emit clicked(); }
    void choose(int id) { emit itemChosen(id); }

    bool running = false;
    QString toolTip;
    QList<TrayMenuItem> menu;
};

}  // namespace veskar
