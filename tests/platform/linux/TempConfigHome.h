#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace veskar {

/// A temporary configuration folder made the user's (`XDG_CONFIG_HOME`) for one test, with
/// files planted and read by their path inside it. The variable is put back afterwards, since
/// the following tests of the program run in the same process.
class TempConfigHome {
public:
    TempConfigHome() : m_saved(qgetenv("XDG_CONFIG_HOME")), m_wasSet(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    }
    ~TempConfigHome()
    {
        if (m_wasSet) {
            qputenv("XDG_CONFIG_HOME", m_saved);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
    }
    TempConfigHome(const TempConfigHome&) = delete;
    TempConfigHome& operator=(const TempConfigHome&) = delete;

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
    QByteArray m_saved;
    bool m_wasSet;
    QTemporaryDir m_dir;
};

}  // namespace veskar
