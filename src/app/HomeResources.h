#pragma once

#include "pages/resources/ResourcesActions.h"
#include "pages/resources/ResourcesContext.h"

namespace veskar {

class Application;

/// What the geo-data page works with in the running application: the core's update of a file,
/// the files in the home folder and the window's message dialog.
class HomeResources : public ResourcesActions {
public:
    explicit HomeResources(Application& application);

    const ResourcesContext& context() const { return m_context; }

    QCoro::Task<QString> updateGeoData(UpdateGeoDataParams params) override;
    std::optional<FileInfo> fileInfo(const QString& fileName) const override;

private:
    Application& m_application;
    ResourcesContext m_context;
};

/// Registers the geo-data page with the home navigation.
void registerResourcesPage(Application& application);

}  // namespace veskar
