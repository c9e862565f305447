/*
 * Passes the panel's reads and writes to the preference store under names cut by nameOf.
 */
#include "app/StorePanelPreferences.h"

#include "control/Preferences.h"

namespace veskar {

StorePanelPreferences::StorePanelPreferences(Preferences& preferences, QString brandWord)
    : m_preferences(preferences), m_suffix(Preferences::key(QString(), brandWord))
{ }

QString StorePanelPreferences::nameOf(const QString& key) const
{
    // With a suffix of "_x", "token_x" becomes "token"; a key that does not end in the suffix goes
    // through unchanged.
    return key.endsWith(m_suffix) ? key.left(key.size() - m_suffix.size()) : key;
}

std::optional<QString> StorePanelPreferences::getString(const QString& key)
{
    return m_preferences.getString(nameOf(key));
}

QCoro::Task<bool> StorePanelPreferences::setString(const QString& key, const QString& value)
{
    co_return m_preferences.setString(nameOf(key), value);
}

}  // namespace veskar
