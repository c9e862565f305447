#pragma once

#include "panel/PanelPreferences.h"

namespace veskar {

class Preferences;

/// The panel client's view of the preference store. The panel names entries in their stored
/// form (with the brand suffix), which the store adds itself, so the suffix is taken off.
class StorePanelPreferences final : public PanelPreferences {
public:
    StorePanelPreferences(Preferences& preferences, QString brandWord);

    std::optional<QString> getString(const QString& key) override;
    QCoro::Task<bool> setString(const QString& key, const QString& value) override;

    /// The store's name of a stored key.
    QString nameOf(const QString& key) const;

private:
    Preferences& m_preferences;
    QString m_suffix;
};

}  // namespace veskar
