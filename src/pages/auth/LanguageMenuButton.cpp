/*
 * Shows the chosen language and writes a new choice to the app setting. That setting is the only
 * state: choose() does not touch the label, which follows through the changed signal and
 * refresh().
 */
#include "pages/auth/LanguageMenuButton.h"

#include "pages/auth/LocaleMenu.h"

#include <QMenu>

namespace veskar {

LanguageMenuButton::LanguageMenuButton(Notifier<AppSettingProps>& appSetting, QWidget* parent)
    : CornerMenuButton(QStringLiteral("translate"), parent), m_appSetting(appSetting)
{
    setObjectName(QStringLiteral("languageButton"));
    connect(&m_appSetting, &Watchable::changed, this, &LanguageMenuButton::refresh);
    // Sets the first label without waiting for a change.
    refresh();
}

void LanguageMenuButton::choose(const QString& value)
{
    // Works on a copy of the whole value, so all settings other than the locale are kept.
    AppSettingProps next = m_appSetting.value();
    next.locale = LocaleMenu::settingFor(value);
    m_appSetting.set(next);
}

void LanguageMenuButton::refresh()
{
    // Built anew on each call, so that it works with the texts current at that moment.
    const LocaleMenu menu(appLocalizations());
    setToolTip(appLocalizations().language());
    setLabel(menu.buttonText(m_appSetting.value().locale));
}

void LanguageMenuButton::fillMenu(QMenu& menu)
{
    menu.setStyleSheet(QStringLiteral("QMenu::item { min-height: 32px; padding: 8px 24px 8px 12px; }"));
    const LocaleMenu locales(appLocalizations());
    for (const LocaleMenu::Entry& entry : locales.entries(m_appSetting.value().locale)) {
        QAction* action = menu.addAction(entry.text);
        action->setData(entry.value);
        action->setCheckable(true);
        action->setChecked(entry.ticked);
        if (entry.ticked) {
            QFont bold = action->font();
            bold.setBold(true);
            action->setFont(bold);
        }
        // The handler runs long after the loop and its list are gone, so it captures its own copy
        // of the value.
        const QString value = entry.value;
        connect(action, &QAction::triggered, this, [this, value] { choose(value); });
    }
    // Opened by keyboard or pointer, the menu shows where the current language is, and the arrow
    // keys lead on from it.
    for (QAction* action : menu.actions()) {
        if (action->isChecked()) {
            menu.setActiveAction(action);
        }
    }
}

}  // namespace veskar
