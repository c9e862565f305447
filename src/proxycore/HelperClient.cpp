#include "proxycore/HelperClient.h"

#include "brand/Brand.h"
#include "brand/BrandTexts.h"
#include "net/BoundedRequest.h"
#include "platform/HelperSocketPath.h"
#include "platform/ProcessControl.h"
#include "platform/ServiceControl.h"
#include "platform/win32/HelperServiceCommands.h"
#include "platform/win32/Win32Process.h"

#include <QCoro/QCoroLocalSocket>
#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <nlohmann/json.hpp>

namespace veskar {

HelperClient::HelperClient(quint16 port, QString expectedToken, std::chrono::milliseconds timeout)
    : m_port(port), m_token(std::move(expectedToken)), m_timeout(timeout),
      m_network(std::make_unique<QNetworkAccessManager>())
{
    // Loopback calls to the helper never go through the proxy.
    m_network->setProxy(QNetworkProxy::NoProxy);
}

// Creates no network manager: with a socket path set, call() never reaches the TCP branch that
// needs one.
HelperClient::HelperClient(QString socketPath, QString expectedToken, std::chrono::milliseconds timeout)
    : m_socketPath(std::move(socketPath)), m_token(std::move(expectedToken)), m_timeout(timeout)
{ }

HelperClient::~HelperClient() = default;

QString HelperClient::defaultSocketPath()
{
    const std::string name = Brand::windowsHelperServiceName();
    const QByteArray runtimeFolder = qgetenv("XDG_RUNTIME_DIR");
    const QString own = QString::fromStdString(helperSocketPath(name, false, runtimeFolder.toStdString()));
    // The path under the user's runtime folder wins only if something exists there at this moment;
    // the other path is returned without such a check.
    if (!own.isEmpty() && QFileInfo(own).exists()) {
        return own;
    }
    return QString::fromStdString(helperSocketPath(name, true, {}));
}

namespace {

// A reply read from the Unix socket so far: nothing while more is needed, else whether it was
// a whole 200 and its body. The helper names every body's length; without one the body runs
// to the end of the connection.
struct LocalReply {
    bool ok = false;
    QByteArray body;
};

// Called again with the whole input after each read. An empty optional asks for more, a default
// LocalReply means a broken reply. Once ended is true the result always holds a value, which is
// what ends the loop in callLocal after the peer closes.
std::optional<LocalReply> completeReply(const QByteArray& received, bool ended)
{
    const qsizetype headerEnd = received.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        return ended ? std::optional(LocalReply{}) : std::nullopt;
    }
    // Splitting at the line feed leaves a carriage return on each line, which the trimmed() calls
    // remove.
    const QList<QByteArray> lines = received.left(headerEnd).split('\n');
    const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
    if (statusLine.size() < 2 || !statusLine[0].startsWith("HTTP/1.")) {
        return LocalReply{};
    }
    std::optional<qsizetype> length;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0) {
            continue;
        }
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        if (name == "transfer-encoding") {
            // Chunked bodies are not decoded here, so a reply with this header is refused rather
            // than passed on with its chunk sizes in the body.
            return LocalReply{};
        }
        if (name == "content-length") {
            bool number = false;
            const qlonglong n = value.toLongLong(&number);
            // A repeated length is accepted if it agrees: 10 and 10 pass, 10 and 12 make the reply
            // invalid.
            if (!number || n < 0 || (length && *length != n)) {
                return LocalReply{};
            }
            length = static_cast<qsizetype>(n);
        }
    }
    const QByteArray body = received.mid(headerEnd + 4);
    // With a length of 5 and "hel" received, more is awaited while the connection lasts; if it has
    // ended, the reply is a failure and not a short body.
    if (length && body.size() < *length) {
        return ended ? std::optional(LocalReply{}) : std::nullopt;
    }
    if (!length && !ended) {
        return std::nullopt;
    }
    // Bytes beyond the stated length are dropped: length 2 and "okay" give "ok". The body is also
    // kept for a status other than 200.
    return LocalReply{statusLine[1] == "200", length ? body.left(*length) : body};
}

}  // namespace

QCoro::Task<HelperClient::Reply> HelperClient::callLocal(QByteArray verb, QString path, QByteArray body)
{
    // One deadline covers connecting and all reads, so a peer that sends a byte now and then
    // cannot stretch the call.
    const QDeadlineTimer deadline(m_timeout);
    const auto left = [&deadline] {
        // Kept at 0 or above because Qt takes a negative wait as no limit.
        return std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0));
    };
    // "Connection: close" asks the helper to close after its reply, which is also what marks the
    // end of a body sent without a length.
    QByteArray request = verb + ' ' + path.toUtf8() +
        " HTTP/1.1\r\nHost: localhost\r\nUser-Agent: " + userAgent().toUtf8() + "\r\nConnection: close\r\n";
    if (!body.isEmpty()) {
        request += "Content-Type: application/json\r\n";
    }
    request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;

    QLocalSocket socket;
    // A missing socket or one nobody listens on fails at once, as a refused port does.
    socket.connectToServer(m_socketPath);
    if (socket.state() == QLocalSocket::UnconnectedState) {
        co_return Reply{};
    }
    if (socket.state() != QLocalSocket::ConnectedState) {
        auto connecting = qCoro(socket).waitForConnected(left());
        if (!co_await std::move(connecting)) {
            co_return Reply{};
        }
    }
    socket.write(request);
    QByteArray received;
    for (;;) {
        received += socket.readAll();
        // The state is looked at after readAll(), so the last bytes of a closed connection are
        // already in received when it is judged as ended.
        const bool ended = socket.state() != QLocalSocket::ConnectedState;
        // The limit counts the headers too and comes before parsing, so even a complete reply is
        // refused if it is too large.
        if (received.size() > kMaxLocalReply) {
            co_return Reply{};
        }
        if (const std::optional<LocalReply> reply = completeReply(received, ended)) {
            co_return Reply{reply->ok, reply->body};
        }
        if (deadline.hasExpired()) {
            co_return Reply{};
        }
        auto more = qCoro(socket).waitForReadyRead(left());
        // A failed wait alone is not the end: if the peer closed or bytes are left, another round
        // reads them and lets completeReply decide.
        if (!co_await std::move(more) && socket.bytesAvailable() == 0 &&
            socket.state() == QLocalSocket::ConnectedState) {
            // The deadline passed with nothing more to read.
            co_return Reply{};
        }
    }
}

std::unique_ptr<HelperClient> HelperClient::forThisSystem()
{
#ifdef Q_OS_WIN
    return std::make_unique<HelperClient>(static_cast<quint16>(Brand::helperPort()));
#else
    return std::make_unique<HelperClient>(defaultSocketPath());
#endif
}

QString HelperClient::expectedPingToken()
{
    const QString digest = QString::fromLatin1(brand_texts::kCoreSha256).trimmed();
    // The digest is trimmed first, so a text of nothing but white space also falls back to the
    // helper tag.
    return digest.isEmpty() ? QString::fromStdString(Brand::helperTag()) : digest;
}

QString HelperClient::userAgent()
{
    return QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Kestrane");
}

QCoro::Task<HelperClient::Reply> HelperClient::call(QByteArray verb, QString path, QByteArray body)
{
    if (!m_socketPath.isEmpty()) {
        auto local = callLocal(std::move(verb), std::move(path), std::move(body));
        co_return co_await std::move(local);
    }
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_port);
    url.setPath(path);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    if (!body.isEmpty()) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    }
    BoundedRequest bounded;
    bounded.request = request;
    bounded.verb = verb;
    bounded.body = body;
    // A deadline for the whole call, not an idle time-out: a helper that keeps sending a few
    // bytes must not hold the caller longer either.
    bounded.timeouts.overall = m_timeout;
    // Whatever listens on the port, the helper or not, gets no more memory than on the socket.
    bounded.maxBodyBytes = kMaxLocalReply;
    auto sending = sendBounded(*m_network, std::move(bounded));
    BoundedReply reply = co_await std::move(sending);
    Reply out;
    // The transfer must have run to its end, without a network error and with exactly 200; another
    // success status such as 204 does not count.
    out.ok = reply.ended == BoundedReply::Ended::finished && reply.error == QNetworkReply::NoError &&
        reply.statusCode() == 200;
    out.body = std::move(reply.body);
    co_return out;
}

QCoro::Task<bool> HelperClient::pingHelper()
{
    auto request = call("GET", QStringLiteral("/ping"), {});
    const Reply reply = co_await request;
    // The body must equal the token exactly, so even a trailing line break makes the ping fail. A
    // different program answering 200 on the port is not taken for the helper.
    co_return reply.ok&& QString::fromUtf8(reply.body) == m_token;
}

QCoro::Task<bool> HelperClient::startCoreByHelper(QString corePath, QString argument)
{
    nlohmann::ordered_json params;
    params["path"] = corePath.toStdString();
    params["arg"] = argument.toStdString();
    auto request = call("POST", QStringLiteral("/start"), QByteArray::fromStdString(params.dump()));
    const Reply reply = co_await request;
    // An accepted start has an empty body; a 200 that carries text counts as a refusal.
    // stopCoreByHelper judges its reply the same way.
    co_return reply.ok&& reply.body.isEmpty();
}

QCoro::Task<bool> HelperClient::stopCoreByHelper()
{
    auto request = call("POST", QStringLiteral("/stop"), {});
    const Reply reply = co_await request;
    co_return reply.ok&& reply.body.isEmpty();
}

HelperService::HelperService(Settings settings, HelperClient& client, ServiceControl& control,
    std::function<void(const QString&)> log)
    : m_settings(std::move(settings)), m_client(client), m_control(control), m_log(std::move(log))
{ }

// The ping is sent only if the system reports the service as running. The result presence
// therefore covers both a service that is registered but not running and one that runs without
// giving the expected token.
QCoro::Task<HelperService::Status> HelperService::checkService()
{
    const auto state = co_await m_control.query(m_settings.serviceName);
    if (state == ServiceControl::State::missing) {
        co_return Status::none;
    }
    if (state == ServiceControl::State::running && co_await m_client.pingHelper()) {
        co_return Status::running;
    }
    co_return Status::presence;
}

// Despite the name, no user rights are examined: true means that the helper service runs and
// answered the ping correctly.
QCoro::Task<bool> HelperService::checkIsAdmin()
{
    const Status status = co_await checkService();
    co_return status == Status::running;
}

// The code none means that nothing had to be done. The code success says only that the elevated
// command was launched, not that the service now answers; a caller who needs that has to check
// again.
QCoro::Task<HelperService::AuthorizeCode> HelperService::authorizeCore()
{
    if (co_await checkIsAdmin()) {
        co_return AuthorizeCode::none;
    }
    const bool launched = co_await registerService();
    co_return launched ? AuthorizeCode::success : AuthorizeCode::error;
}

QCoro::Task<bool> HelperService::registerService()
{
    const Status status = co_await checkService();
    if (status == Status::running) {
        co_return true;
    }
    if (!m_control.available()) {
        co_return false;
    }
    // A helper still listening on the port is ended before the registration command is launched,
    // so the two do not compete for the port.
    co_await m_control.endListeners(m_settings.helperPort, m_settings.helperPath);
    // The third argument tells the command whether a registration already exists, as it does for a
    // service found but not usable.
    const std::string parameters = win32::registerServiceParameters(m_settings.serviceName.toStdString(),
        m_settings.helperPath.toStdString(), status == Status::presence, win32::currentUserSid());
    const bool launched = runas(m_settings.commandShell, QString::fromStdString(parameters));
    // The pause gives the launched command time to work, as runas does not report its completion;
    // it also passes when the launch failed.
    co_await QCoro::sleepFor(m_settings.afterRegister);
    co_return launched;
}

void HelperService::log(const QString& text) const
{
    if (m_log) {
        m_log(text);
    }
}

QString HelperService::defaultCommandShell()
{
    return QString::fromStdString(win32::systemCommandShell());
}

bool HelperService::runas(const QString& file, const QString& parameters)
{
    const qintptr code = m_control.runElevated(file, parameters);
    // Logged before the code is judged, so a refused launch leaves its code in the log as well.
    log(QStringLiteral("windows runas: ") + file + QLatin1Char(' ') + parameters + QStringLiteral(" resultCode:") +
        QString::number(code));
    return win32::shellExecuteSucceeded(static_cast<std::intptr_t>(code));
}

// Errors are logged and go no further, so killAllRelatedProcesses still reaches the recorded core.
// If stop() throws, the pause and the ending of listeners are skipped.
QCoro::Task<void> HelperService::killHelperService()
{
    try {
        co_await m_control.stop(m_settings.serviceName);
        co_await QCoro::sleepFor(m_settings.afterStop);
        // Only our helper executable is ended, never another program on that port.
        co_await m_control.endListeners(m_settings.helperPort, m_settings.helperPath);
    } catch (const std::exception& e) {
        log(QStringLiteral("停止Helper Service失败: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> HelperService::killAllRelatedProcesses()
{
    try {
        // Comes first because the helper can stop its core only while it is itself running. A
        // false answer is ignored and the later steps still run.
        co_await m_client.stopCoreByHelper();
        co_await killHelperService();
        endRecordedCore();
    } catch (const std::exception& e) {
        log(QStringLiteral("终止相关进程失败: ") + QString::fromUtf8(e.what()));
    }
}

// Ends a core left behind according to the process identifier file. A file that cannot be opened
// leaves the text empty, so it is handled like any content that parsePid has to judge.
void HelperService::endRecordedCore()
{
    QFile pidFile(m_settings.corePidPath);
    if (!pidFile.exists()) {
        return;
    }
    QByteArray text;
    if (pidFile.open(QIODevice::ReadOnly)) {
        text = pidFile.readAll();
        pidFile.close();
    }
    // The recorded identifier may since belong to another program: only our core is ended.
    if (const auto pid = win32::parsePid(text.toStdString());
        pid && ProcessControl::endIfImage(static_cast<qint64>(*pid), m_settings.corePath)) {
        log(QStringLiteral("已终止 core 进程 PID: ") + QString::number(*pid));
    }
    // Removed whether or not a process was ended, so a stale identifier is not tried again next
    // time.
    QFile::remove(m_settings.corePidPath);
}

QCoro::Task<bool> HelperService::isUsable()
{
    return checkIsAdmin();
}

QCoro::Task<bool> HelperService::startCore(QString corePath, QString argument)
{
    // Does not check the service first; a helper that cannot be reached simply gives false.
    return m_client.startCoreByHelper(std::move(corePath), std::move(argument));
}

QCoro::Task<bool> HelperService::stopCore()
{
    return m_client.stopCoreByHelper();
}

QString toString(HelperService::AuthorizeCode code)
{
    switch (code) {
    case HelperService::AuthorizeCode::none:
        return QStringLiteral("AuthorizeCode.none");
    case HelperService::AuthorizeCode::success:
        return QStringLiteral("AuthorizeCode.success");
    case HelperService::AuthorizeCode::error:
        // As with the phases, a value outside the enumeration also ends up with the error text.
        break;
    }
    return QStringLiteral("AuthorizeCode.error");
}

}  // namespace veskar
