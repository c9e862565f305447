#pragma once

#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace veskar {

/// The entries of the sign-in page's language menu and the text of its button.
class LocaleMenu {
public:
    /// The value of the entry that follows the system language.
    static inline const QString kSystem = QStringLiteral("system");

    struct Entry {
        QString value;
        QString text;
        bool ticked = false;
    };

    explicit LocaleMenu(const AppLocalizations& texts) : m_texts(texts) { }

    /// "Default", then one entry per offered language (OfferedLanguages); the entry of the current setting is
    /// ticked ("Default" when no locale is set).
    QList<Entry> entries(const std::optional<QString>& setting) const;
    /// The setting an entry stands for: none for "Default", else the entry's value.
    static std::optional<QString> settingFor(const QString& value);
    /// The language's own name; a locale the catalogue does not name is written with "_"
    /// between its parts.
    QString displayName(const LocaleRecord& locale) const;
    /// What the button shows beside its icon: the set language's name, or nothing.
    QString buttonText(const std::optional<QString>& setting) const;

private:
    AppLocalizations m_texts;
};

}  // namespace veskar
