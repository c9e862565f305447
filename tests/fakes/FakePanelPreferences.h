#pragma once

#include "panel/PanelPreferences.h"

#include <QMap>

namespace veskar {

/// An in-memory preference store; `closed` behaves as a store that did not open.
class FakePanelPreferences final : public PanelPreferences {
public:
    std::optional<QString> getString(const QString& key) override
    {
        if (closed || !values.contains(key)) {
            return std::nullopt;
        }
        return values.value(key);
    }
    QCoro::Task<bool> setString(const QString& key, const QString& value) override
    {
        if (closed) {
            co_return false;
        }
        values.insert(key, value);
        co_return true;
    }

    QMap<QString, QString> values;
    bool closed = false;
};

}  // namespace veskar
