/*
 * Forwards geo-data updates to the core and reads a file's size and date from the home folder on
 * each call.
 */
#include "app/HomeResources.h"

#include "base/AppPath.h"
#include "proxycore/ClashCore.h"

#include <QDir>
#include <QFileInfo>

namespace veskar {

HomeResources::HomeResources(Parts parts)
    : m_core(parts.core), m_paths(parts.paths), m_context{parts.screens, parts.providers, *this}
{ }

QCoro::Task<QString> HomeResources::updateGeoData(UpdateGeoDataParams params)
{
    const UpdateGeoDataParams sent = params;
    auto updating = m_core.updateGeoData(sent);
    co_return co_await std::move(updating);
}

std::optional<FileInfo> HomeResources::fileInfo(const QString& fileName) const
{
    const QFileInfo file(QDir(m_paths.homeDirPath()).filePath(fileName));
    // A folder or an unreadable file is reported like a missing one. An absolute fileName would
    // bypass the home folder, as QDir::filePath returns it unchanged.
    if (!file.isFile() || !file.isReadable()) {
        return std::nullopt;
    }
    return FileInfo{file.size(), file.lastModified()};
}

}  // namespace veskar
