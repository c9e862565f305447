#pragma once

#include "control/Notifier.h"
#include "model/ExternalProvider.h"

#include <QList>

#include <optional>

namespace veskar {

/// The core's external providers.
class Providers : public Notifier<QList<ExternalProvider>> {
public:
    using Notifier::Notifier;

    /// Replaces the provider of the same name; one that is not listed is never added.
    void setProvider(const std::optional<ExternalProvider>& provider);
};

}  // namespace veskar
