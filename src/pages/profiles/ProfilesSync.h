#pragma once

#include "panel/SubscriptionStatus.h"

#include <QObject>

namespace veskar {

/// The account's subscription synchronisation as the profile cards see it; the application
/// keeps it in step with the synchronisation.
class ProfilesSync : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const SubscriptionUpdateState& value() const { return m_state; }
    void set(const SubscriptionUpdateState& state)
    {
        m_state = state;
        emit changed();
    }

signals:
    void changed();

private:
    SubscriptionUpdateState m_state;
};

}  // namespace veskar
