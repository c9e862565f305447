#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace veskar {

/// The key/value preference store as the panel client needs it (keys in stored-key form).
class PanelPreferences {
public:
    virtual ~PanelPreferences() = default;
    /// None when the key is absent or the store did not open.
    virtual std::optional<QString> getString(const QString& key) = 0;
    /// False when the store did not open.
    virtual QCoro::Task<bool> setString(const QString& key, const QString& value) = 0;
};

}  // namespace veskar
