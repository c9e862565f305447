#include "app/HomeResources.h"

#include "app/Application.h"
#include "app/HomeAreas.h"
#include "core/AppPath.h"
#include "core/ClashCore.h"
#include "pages/resources/ResourcesPage.h"

#include <QDir>
#include <QFileInfo>

namespace veskar {

HomeResources::HomeResources(Application& application)
    : m_application(application), m_context{application.screens(), application.providers(), *this}
{ }

QCoro::Task<QString> HomeResources::updateGeoData(UpdateGeoDataParams params)
{
    const UpdateGeoDataParams sent = params;
    auto updating = m_application.core().updateGeoData(sent);
    co_return co_await std::move(updating);
}

std::optional<FileInfo> HomeResources::fileInfo(const QString& fileName) const
{
    const QFileInfo file(QDir(m_application.paths().homeDirPath()).filePath(fileName));
    if (!file.isFile() || !file.isReadable()) {
        return std::nullopt;
    }
    return FileInfo{file.size(), file.lastModified()};
}

void registerResourcesPage(Application& application)
{
    application.navigation().registerPage(PageLabel::resources, [&application](QWidget* parent) -> QWidget* {
        return new ResourcesPage(application.areas().resources().context(), parent);
    });
}

}  // namespace veskar
