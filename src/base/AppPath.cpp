/*
 * Derives the application's file locations from a set of sources: base folders, the brand's suffix
 * and the binary name. systemSources() reads them from the environment, Qt and the brand, while
 * the path methods build on the stored copy. Most data paths hang below homeDirPath(), and the
 * programs are looked for beside the executable. Nothing here creates a folder.
 */
#include "base/AppPath.h"

#include "brand/Brand.h"
#include "model/Profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

namespace veskar {

namespace {

QString join(const QString& folder, const QString& name)
{
    return QDir::cleanPath(folder + QLatin1Char('/') + name);
}

QString sanitize(const QString& text)
{
    return QString::fromStdString(Brand::sanitizeSegment(text.toStdString()));
}

// The id becomes part of a path, so it is checked before any joining; an invalid one throws
// std::invalid_argument.
void requireProfileId(const QString& id)
{
    if (!Profile::isValidId(id)) {
        throw std::invalid_argument("invalid profile id: " + id.toStdString());
    }
}

}  // namespace

AppPath::AppPath(Sources sources) : m_sources(std::move(sources))
{ }

AppPath::Sources AppPath::systemSources()
{
    Sources s;
    if (qEnvironmentVariableIsSet("USERPROFILE")) {
        s.userProfile = qEnvironmentVariable("USERPROFILE");
    }
    s.appSupportDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    s.downloadsDir = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Qt knows the program's folder only once an application object exists; before that the
    // working folder stands in.
    s.executableDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    s.dataDirSuffix = QString::fromStdString(Brand::dataDirSuffix());
    s.binaryName = QString::fromStdString(Brand::binaryName());
    return s;
}

QString AppPath::homeDirPath() const
{
    // A user profile takes precedence over the application data folder: "C:/Users/u" with suffix
    // "x" gives "C:/Users/u/.config/veskarcore/x", and an empty suffix ends at "veskarcore".
    if (m_sources.userProfile) {
        QString home = join(join(*m_sources.userProfile, QStringLiteral(".config")), QStringLiteral("veskarcore"));
        return m_sources.dataDirSuffix.isEmpty() ? home : join(home, m_sources.dataDirSuffix);
    }
    return m_sources.dataDirSuffix.isEmpty() ? QDir::cleanPath(m_sources.appSupportDir)
                                             : join(m_sources.appSupportDir, m_sources.dataDirSuffix);
}

QString AppPath::profilesPath() const
{
    return join(homeDirPath(), QStringLiteral("profiles"));
}

QString AppPath::getProfilePath(const QString& id) const
{
    requireProfileId(id);
    return join(profilesPath(), id + QStringLiteral(".yaml"));
}

QString AppPath::getProvidersPath(const QString& id) const
{
    requireProfileId(id);
    return join(join(profilesPath(), QStringLiteral("providers")), id);
}

QString AppPath::lockFilePath() const
{
    return join(homeDirPath(), QStringLiteral("Veskar.lock"));
}

QString AppPath::corePidPath() const
{
    return join(homeDirPath(), QStringLiteral("core.pid"));
}

QString AppPath::downloadDirPath() const
{
    return m_sources.downloadsDir;
}

QString AppPath::executableDirPath() const
{
    return m_sources.executableDir;
}

QString AppPath::corePath() const
{
    const QString base = sanitize(m_sources.binaryName);
    const QString candidate = join(m_sources.executableDir,
        (base.isEmpty() ? QStringLiteral("VeskarCore") : base + QStringLiteral("Core")) + executableSuffix());
    // The branded name wins only if the file exists: a binary name sanitised to "Foo" looks for
    // "FooCore" first. The fallback below is returned without a check, so callers may get a path
    // to no file.
    if (QFileInfo::exists(candidate)) {
        return candidate;
    }
    return join(m_sources.executableDir, QStringLiteral("VeskarCore") + executableSuffix());
}

QString AppPath::helperPath() const
{
    return join(m_sources.executableDir, QStringLiteral("VeskarHelperService") + executableSuffix());
}

bool AppPath::isInside(const QString& folder, const QString& path)
{
    const QString base = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The added slash keeps siblings apart: "/a/bc" is not inside "/a/b". The folder itself does
    // not count as inside, and ".." is resolved beforehand, so "/a/b/../c" is outside too.
    return target.startsWith(base + QLatin1Char('/')) && target.size() > base.size() + 1;
}

QString AppPath::executableSuffix()
{
#ifdef Q_OS_WIN
    return QStringLiteral(".exe");
#else
    return {};
#endif
}

const AppPath& appPath()
{
    // The sources are read once, at the first call, and kept for the process; a call before the
    // application object exists would fix the working folder as the executable's.
    static const AppPath instance(AppPath::systemSources());
    return instance;
}

}  // namespace veskar
