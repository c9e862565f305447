#pragma once

#include "l10n/LocaleRecord.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace veskar {

class StateProviders;

/// Follows the user-interface language while the application runs: the stored language
/// setting, or the system's language when none is stored. On a change it loads the catalogue
/// and Qt's own translations, lays the application out in the language's direction, gives the
/// fonts the language's forms, and tells every open window to show its texts again
/// (`QEvent::LanguageChange`); nothing is rebuilt.
class AppLanguage : public QObject {
    Q_OBJECT
public:
    /// `systemLocale` gives the system's language of the moment.
    AppLanguage(StateProviders& providers, std::function<LocaleRecord()> systemLocale, QObject* parent = nullptr);
    ~AppLanguage() override;

    /// The locale a setting text asks for: the text's locale, else the system's.
    LocaleRecord requested(const std::optional<QString>& setting) const;
    /// Loads the language of the setting when it differs from the one shown. True when it
    /// changed.
    bool apply();
    /// The supported locale shown now ("en", "fa", "zh_TW", ...).
    const QString& current() const { return m_current; }

signals:
    /// The language has changed and every open window has been told.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StateProviders& m_providers;
    std::function<LocaleRecord()> m_systemLocale;
    QString m_current;
};

}  // namespace veskar
