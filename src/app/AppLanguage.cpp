#include "app/AppLanguage.h"

#include "control/LocaleSetting.h"
#include "control/StateProviders.h"
#include "l10n/AppLocalizationDelegate.h"
#include "widgets/ThemeHost.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace veskar {

AppLanguage::AppLanguage(StateProviders& providers, std::function<LocaleRecord()> systemLocale, QObject* parent)
    : QObject(parent), m_providers(providers), m_systemLocale(std::move(systemLocale))
{
    // The start-up has loaded the language already; only changes from now on are followed.
    m_current = AppLocalizationDelegate::resolve(requested(m_providers.appSetting.value().locale)).toString();
    ThemeHost::setLanguage(m_current);
    connect(&m_providers.appSetting, &Watchable::changed, this, [this] { apply(); });
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

AppLanguage::~AppLanguage() = default;

LocaleRecord AppLanguage::requested(const std::optional<QString>& setting) const
{
    const std::optional<LocaleRecord> chosen = LocaleSetting::parse(setting);
    return chosen ? *chosen : m_systemLocale();
}

bool AppLanguage::apply()
{
    const LocaleRecord asked = requested(m_providers.appSetting.value().locale);
    const QString resolved = AppLocalizationDelegate::resolve(asked).toString();
    if (resolved == m_current)
        return false;
    m_current = resolved;
    AppLocalizationDelegate::load(asked);
    ThemeHost::setLanguage(resolved);
    // Sent now rather than posted, so every open screen reads the new catalogue before the next
    // frame; screens made later read it when they are made.
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        QEvent event(QEvent::LanguageChange);
        QCoreApplication::sendEvent(window, &event);
    }
    emit changed();
    return true;
}

bool AppLanguage::eventFilter(QObject* watched, QEvent* event)
{
    // The system's language changed: it matters only while no language is stored.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange &&
        !m_providers.appSetting.value().locale)
        apply();
    return QObject::eventFilter(watched, event);
}

}  // namespace veskar
