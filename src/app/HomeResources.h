#pragma once

#include "pages/resources/ResourcesActions.h"
#include "pages/resources/ResourcesContext.h"

namespace veskar {

class AppPath;
class ClashCore;
class ScreenServices;
class StateProviders;

/// What the geo-data page works with in the running application: the core's update of a file,
/// the files in the home folder and the window's message dialog.
class HomeResources : public ResourcesActions {
public:
    /// What the geo-data page works with; everything outlives it.
    struct Parts {
        ScreenServices& screens;
        StateProviders& providers;
        ClashCore& core;
        const AppPath& paths;
    };

    explicit HomeResources(Parts parts);

    const ResourcesContext& context() const { return m_context; }

    QCoro::Task<QString> updateGeoData(UpdateGeoDataParams params) override;
    std::optional<FileInfo> fileInfo(const QString& fileName) const override;

private:
    ClashCore& m_core;
    const AppPath& m_paths;
    ResourcesContext m_context;
};

}  // namespace veskar
