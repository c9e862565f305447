#pragma once

#include "control/Notifier.h"
#include "model/AppState.h"
#include "model/Delay.h"

#include <QList>

namespace veskar {

/// The delay results: test address, then proxy name, then milliseconds (absent: no result).
class DelayDataSource : public Notifier<AppState::DelayMap> {
public:
    using Notifier::Notifier;

    /// Stores the result under its address and proxy; a value equal to the stored one (or an
    /// absent value where none is stored) changes nothing and tells nobody.
    void setDelay(const Delay& delay);
    /// Stores several results with one change: marking a large group as under test one result
    /// at a time would copy the group's whole map once per node.
    void setDelays(const QList<Delay>& delays);
};

}  // namespace veskar
