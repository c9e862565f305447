#pragma once

#include "control/Notifier.h"
#include "model/AppSettingProps.h"
#include "pages/auth/CornerMenuButton.h"

namespace veskar {

/// The sign-in page's language button: the translation icon and the set language's name;
/// its menu sets the interface language at once.
class LanguageMenuButton : public CornerMenuButton {
    Q_OBJECT
public:
    explicit LanguageMenuButton(Notifier<AppSettingProps>& appSetting, QWidget* parent = nullptr);

    /// What choosing the entry with this value does.
    void choose(const QString& value);
    void refresh();

protected:
    void fillMenu(QMenu& menu) override;

private:
    Notifier<AppSettingProps>& m_appSetting;
};

}  // namespace veskar
