#pragma once

#include "panel/HttpClient.h"
#include "panel/PanelJson.h"
#include "support/AwaitTask.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <csignal>
#include <sys/prctl.h>

namespace veskar::test {

/// Ends a test's child server with the test: a test that crashes would otherwise leave it
/// running, holding the output pipe CTest waits on, so the whole run hangs.
inline void endWithParent(QProcess& process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

/// The development panel as a child process with a gateway key of the test's own, waited for
/// by its ready line (no fixed ports: every listener is picked by the system). The program and
/// the seed come from the target that builds against it.
class DevPanelProcess {
public:
    /// The seeded account a test signs in with.
    struct Account {
        QString email;
        QString password;
    };

    DevPanelProcess(const QString& program, const QString& seed, const QString& masterKey) : m_seed(seed)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VESKAR_DEV_PANEL_MASTER_KEY"), masterKey);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        endWithParent(m_process);
        m_process.start(program, {QStringLiteral("--seed"), seed});
        QByteArray line;
        while (!line.contains('\n') && m_process.waitForReadyRead(30000)) {
            line += m_process.readAllStandardOutput();
        }
        ready = Json::parse(line.left(line.indexOf('\n')).toStdString(), nullptr, false);
    }
    ~DevPanelProcess()
    {
        m_process.terminate();
        m_process.waitForFinished(10000);
    }
    DevPanelProcess(const DevPanelProcess&) = delete;
    DevPanelProcess& operator=(const DevPanelProcess&) = delete;

    bool isReady() const { return ready.is_object() && ready.value("ready", false); }
    QString text(const char* key) const { return json::qstr(ready.at(key).get<std::string>()); }
    QString gateway(int i) const { return json::qstr(ready.at("gateways").at(i).get<std::string>()); }

    /// A control request (GET without a body, else POST); the panel's state after it.
    Json control(const QString& path, const Json& body = nullptr)
    {
        HttpClient client;
        HttpRequestOptions o = client.options(body.is_null() ? "GET" : "POST", text("control") + path, body);
        o.headers = {{"Content-Type", "application/json"}};
        o.acceptAllStatuses = true;
        return awaitTask(client.send(o)).data.json;
    }

    /// The account of the seed the panel started with.
    Account account() const
    {
        QFile file(m_seed);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const Json seed = Json::parse(file.readAll().toStdString(), nullptr, false);
        if (!seed.is_object() || !seed.contains("user"))
            return {};
        const Json& user = seed.at("user");
        return {json::qstr(user.value("email", std::string())), json::qstr(user.value("password", std::string()))};
    }

    Json ready;

private:
    QString m_seed;
    QProcess m_process;
};

}  // namespace veskar::test
