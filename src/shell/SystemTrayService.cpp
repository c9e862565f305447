/*
 * Shows the tray through QSystemTrayIcon and turns Qt's callbacks into the base class's signals.
 * Rows arrive as plain data, and each one that is not a separator becomes a QAction that reports
 * just its identifier, so the receiver looks the row up in its own list. One QMenu serves the
 * whole life of the service and is refilled on each setMenu.
 */
#include "shell/SystemTrayService.h"

#include "widgets/Icons.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace veskar {

SystemTrayService::SystemTrayService(QObject* parent)
    : TrayService(parent), m_icon(new QSystemTrayIcon(this)), m_menu(std::make_unique<QMenu>())
{
    m_menu->setObjectName(QStringLiteral("trayMenu"));
    // The tray icon does not take ownership of the menu, so m_menu keeps it alive.
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) {
            emit clicked();
        }
    });
}

SystemTrayService::~SystemTrayService() = default;

void SystemTrayService::setIcon(bool running)
{
    const QString path = running ? QStringLiteral(":/veskar/tray-active.svg") : QStringLiteral(":/veskar/tray.svg");
    QIcon icon;
    // Several sizes let the desktop pick a close match instead of scaling one pixmap.
    for (const int size : {16, 20, 24, 32, 48, 64}) {
        icon.addPixmap(Icons::artwork(path, size, 1.0));
    }
    m_icon->setIcon(icon);
    // A QSystemTrayIcon starts hidden, so the tray first appears with the first setIcon.
    m_icon->show();
}

void SystemTrayService::setToolTip(const QString& text)
{
    m_icon->setToolTip(text);
}

void SystemTrayService::setMenu(const QList<TrayMenuItem>& items)
{
    // The old actions go with the old menu's contents; a choice from an older menu cannot reach
    // a new item because identifiers are never reused.
    m_menu->clear();
    for (const TrayMenuItem& row : items) {
        if (row.kind == TrayMenuItem::Kind::separator) {
            m_menu->addSeparator();
            continue;
        }
        QAction* action = m_menu->addAction(row.label);
        action->setObjectName(row.name);
        action->setCheckable(row.kind == TrayMenuItem::Kind::check);
        action->setChecked(row.checked);
        action->setEnabled(row.enabled);
        const int id = row.id;
        // Unlike toggled, triggered is not emitted by setChecked, so filling the menu reports no
        // choice.
        connect(action, &QAction::triggered, this, [this, id] { emit itemChosen(id); });
    }
}

}  // namespace veskar
