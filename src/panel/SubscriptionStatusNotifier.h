#pragma once

#include "panel/SubscriptionStatus.h"

#include <QObject>

namespace veskar {

/// The account's entitlement as the dashboard and the node selector read it.
class SubscriptionStatusNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const SubscriptionStatus& value() const { return m_value; }
    void set(const SubscriptionStatus& status);

signals:
    void changed();

private:
    SubscriptionStatus m_value;
};

}  // namespace veskar
