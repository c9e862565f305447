#pragma once

#include "shell/TrayMenu.h"

#include <QObject>

namespace veskar {

/// The icon in the system's notification area with its tool tip and context menu.
class TrayService : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// The icon of a running or a stopped proxy.
    virtual void setIcon(bool running) = 0;
    virtual void setToolTip(const QString& text) = 0;
    /// Replaces the context menu.
    virtual void setMenu(const QList<TrayMenuItem>& items) = 0;

signals:
    /// The icon was clicked with the primary button.
    void clicked();
    /// The menu item with this identifier was chosen.
    void itemChosen(int id);
};

}  // namespace veskar
