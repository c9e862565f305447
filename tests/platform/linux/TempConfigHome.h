#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace veskar {

/// A temporary configuration folder made the user's (`XDG_CONFIG_HOME`) for one test, with
/// files planted and read by their path inside it.
class TempConfigHome {
public:
    TempConfigHome() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path())); }

    bool valid() const { return m_dir.isValid(); }
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    /// Writes the file, making its folder; false when it cannot be written.
    bool write(const QString& relative, const QByteArray& content) const
    {
        QFile file(path(relative));
        return QDir().mkpath(QFileInfo(file).absolutePath()) && file.open(QIODevice::WriteOnly) &&
            file.write(content) == content.size();
    }
    /// The file's content; empty when it is missing.
    QByteArray read(const QString& relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};

}  // namespace veskar
