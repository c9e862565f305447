#pragma once

#include "shell/TrayService.h"

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace veskar {

/// The tray icon through Qt's system tray: the system opens the context menu on a secondary
/// click itself, without bringing the application forward.
class SystemTrayService final : public TrayService {
    Q_OBJECT

public:
    explicit SystemTrayService(QObject* parent = nullptr);
    ~SystemTrayService() override;

    void setIcon(bool running) override;
    void setToolTip(const QString& text) override;
    void setMenu(const QList<TrayMenuItem>& items) override;

    QMenu* menu() const { return m_menu.get(); }

private:
    QSystemTrayIcon* m_icon;
    std::unique_ptr<QMenu> m_menu;
};

}  // namespace veskar
