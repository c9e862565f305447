#pragma once

#include "platform/AutoLaunch.h"

namespace veskar {

/// The start-up entry as an XDG autostart file (`<folder>/<name>.desktop`), which desktop
/// sessions run at sign-in. The entry counts as switched off when the session's settings hid
/// or disabled it (`Hidden=true`, `X-GNOME-Autostart-enabled=false`).
class XdgAutostart final : public AutoLaunch {
public:
    /// `folder` is the user's autostart folder (`$XDG_CONFIG_HOME/autostart`).
    XdgAutostart(QString folder, QString name, QString executablePath);

    bool isEnabled() const override;
    bool enable() override;
    bool disable() override;

    /// The file of the entry.
    QString filePath() const;

    /// The `Exec` value that runs exactly `executablePath` without arguments: one quoted
    /// argument (so blanks and shell characters stay part of the path), escaped for a desktop
    /// entry's quoting, field codes and string values.
    static QString execValue(const QString& executablePath);

private:
    QString m_folder;
    QString m_name;
    QString m_executablePath;
};

}  // namespace veskar
