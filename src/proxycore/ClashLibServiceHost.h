#pragma once

#include "proxycore/CoreParams.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace veskar {

/// What the background service of the in-process core needs of the application's state and
/// control layer. The service sits below that layer, so the application wires an
/// implementation in.
class ClashLibServiceHost {
public:
    virtual ~ClashLibServiceHost() = default;
    /// Marks the process as the background service; from then on the client log adds nothing
    /// to the log view. Called before anything else is created.
    virtual void setServiceMode() = 0;
    /// Loads the stored configuration into the store.
    virtual QCoro::Task<void> init() = 0;
    /// Puts the geo-data files the core needs into the home folder.
    virtual QCoro::Task<void> initGeo() = 0;
    virtual QString homeDirPath() = 0;
    /// The configuration to apply and the core state, built from the store.
    virtual UpdateConfigParams getUpdateConfigParams() = 0;
    virtual CoreState getCoreState() = 0;
    /// The platform asked for a garbage collection of the core.
    virtual void requestGc() = 0;
};

}  // namespace veskar
