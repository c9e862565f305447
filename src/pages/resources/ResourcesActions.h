#pragma once

#include "model/Profile.h"
#include "proxycore/CoreParams.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace veskar {

/// What the geo-data page asks of the application.
class ResourcesActions {
public:
    virtual ~ResourcesActions() = default;

    /// Has the core download one geo-data file again from the address in its settings: the
    /// core's answer, empty when the file was replaced, else its error. Fails when the core does
    /// not answer in time.
    virtual QCoro::Task<QString> updateGeoData(UpdateGeoDataParams params) = 0;
    /// The size and last change of a file in the home folder; none when it is missing or cannot
    /// be read.
    virtual std::optional<FileInfo> fileInfo(const QString& fileName) const = 0;
};

}  // namespace veskar
