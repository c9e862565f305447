#pragma once

#include <QString>

#include <optional>

namespace veskar {

/// Where the application keeps its data and finds its companion executables.
class AppPath {
public:
    /// What the paths are derived from; `fromSystem` reads the running system.
    struct Sources {
        /// The "USERPROFILE" environment variable, when set.
        std::optional<QString> userProfile;
        /// The platform's application-support folder.
        QString appSupportDir;
        /// The platform's downloads folder (empty when the platform names none).
        QString downloadsDir;
        /// The folder of the running executable.
        QString executableDir;
        /// The data-folder suffix (`Brand::dataDirSuffix`).
        QString dataDirSuffix;
        /// The executable base name (`Brand::binaryName`).
        QString binaryName;
    };

    explicit AppPath(Sources sources);
    static Sources systemSources();

    QString homeDirPath() const;
    QString profilesPath() const;
    /// `<profiles>/<id>.yaml`. Throws std::invalid_argument for an id that could leave the
    /// profiles folder (see Profile::isValidId).
    QString getProfilePath(const QString& id) const;
    /// `<profiles>/providers/<id>`, checked like `getProfilePath`.
    QString getProvidersPath(const QString& id) const;
    QString lockFilePath() const;
    QString corePidPath() const;
    QString downloadDirPath() const;
    QString executableDirPath() const;
    /// The core executable: `<binary name>Core` beside the application when it exists, else
    /// `VeskarCore` (both with the platform's executable suffix).
    QString corePath() const;
    QString helperPath() const;

    /// Whether `path` lies inside `folder` once both are made absolute and cleaned.
    static bool isInside(const QString& folder, const QString& path);
    /// ".exe" on Windows, empty elsewhere.
    static QString executableSuffix();

private:
    Sources m_sources;
};

/// The process-wide instance, made from the running system on first use.
const AppPath& appPath();

}  // namespace veskar
