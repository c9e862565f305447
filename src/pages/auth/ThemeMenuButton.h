#pragma once

#include "control/Notifier.h"
#include "model/ThemeProps.h"
#include "pages/auth/CornerMenuButton.h"
#include "pages/shared/ThemeMenu.h"

#include <QCoro/QCoroTask>

namespace veskar {

/// The sign-in page's theme button: a palette icon with a dot for a fixed light or dark mode;
/// its menu sets the mode, pure black and the theme colour at once.
class ThemeMenuButton : public CornerMenuButton {
    Q_OBJECT
public:
    explicit ThemeMenuButton(Notifier<ThemeProps>& themeSetting, QWidget* parent = nullptr);

    /// What choosing a menu entry does ("Theme color" opens the colour dialog).
    void choose(ThemeMenu::Choice choice);
    /// What moving the switch of "Pure black mode" does.
    void setPureBlack(bool pureBlack);
    void refresh();

signals:
    /// The colour dialog was opened (for tests and pictures).
    void colorDialogOpened(QWidget* dialog);

protected:
    void fillMenu(QMenu& menu) override;

private:
    QCoro::Task<> openColorDialog();

    Notifier<ThemeProps>& m_themeSetting;
};

}  // namespace veskar
