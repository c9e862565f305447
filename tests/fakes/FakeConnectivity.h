#pragma once

#include "platform/Connectivity.h"

namespace veskar {

/// Connectivity the test sets: `report` passes the kinds on as the system would.
class FakeConnectivity final : public Connectivity {
public:
    explicit FakeConnectivity(QStringList initial = {QStringLiteral("ethernet")}) : Connectivity(std::move(initial)) { }
    void report(const QStringList& kinds) { publish(kinds); }
};

}  // namespace veskar
