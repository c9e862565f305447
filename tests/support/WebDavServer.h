#pragma once

#include "support/LoopbackProgram.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace veskar::test {

/// A WebDAV server (lighttpd with mod_webdav at `program`) serving a folder of its own on a
/// loopback port, with Basic authentication for one user. lighttpd takes the port it is given:
/// a free one is picked, and when another program takes it first the next one is tried.
class WebDavServer {
public:
    WebDavServer(const QString& program, const QString& user, const QString& password)
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("root"));
        QDir(m_dir.path()).mkpath(QStringLiteral("uploads"));
        writeFile(QStringLiteral("users"), (user + QLatin1Char(':') + password + QLatin1Char('\n')).toUtf8());
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_port = startOnFreeLoopbackPort(m_process, program, [this](quint16 port) {
            writeFile(QStringLiteral("lighttpd.conf"), config(port));
            return QStringList{QStringLiteral("-D"), QStringLiteral("-f"),
                m_dir.filePath(QStringLiteral("lighttpd.conf"))};
        });
    }
    ~WebDavServer()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }

    quint16 port() const { return m_port; }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    /// The folder the server serves.
    QString root() const { return m_dir.filePath(QStringLiteral("root")); }

private:
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_dir.filePath(name));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }

    QByteArray config(quint16 port) const
    {
        const QByteArray dir = m_dir.path().toUtf8();
        return "server.modules = (\"mod_auth\", \"mod_authn_file\", \"mod_webdav\")\n"
               "server.document-root = \"" +
            dir +
            "/root\"\n"
            "server.bind = \"127.0.0.1\"\n"
            "server.port = " +
            QByteArray::number(port) +
            "\n"
            "server.upload-dirs = (\"" +
            dir +
            "/uploads\")\n"
            "server.errorlog = \"" +
            dir +
            "/error.log\"\n"
            "webdav.activate = \"enable\"\n"
            "webdav.is-readonly = \"disable\"\n"
            "auth.backend = \"plain\"\n"
            "auth.backend.plain.userfile = \"" +
            dir +
            "/users\"\n"
            "auth.require = (\"/\" => (\"method\" => \"basic\", \"realm\" => \"backup\", \"require\" => "
            "\"valid-user\"))\n";
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

}  // namespace veskar::test
