/*
 * Calls the functions of a native core library and turns their C results into Qt values. Symbols
 * are looked up by name, and text that comes back passes through takeText, which copies and
 * releases it before it is parsed. invokeAction and quickStart instead suspend until the library
 * posts a reply on a port supplied by receiveOnce. Those replies depend on the bridge that the
 * constructor installs, so it is set up before any other call.
 */
#include "proxycore/ClashLibHandler.h"

#include "model/BoundedJson.h"
#include "platform/Clock.h"
#include "proxycore/CoreParams.h"
#include "proxycore/LibPorts.h"
#include "proxycore/ProxycoreLogging.h"

#include <QtGlobal>

#include <cstdint>

namespace veskar {
namespace {

using VoidOfPointer = void (*)(void*);
using VoidOfText = void (*)(const char*);
using VoidOfPort = void (*)(std::int64_t);
using VoidOfTextPort = void (*)(const char*, std::int64_t);
using QuickStart = void (*)(const char*, const char*, const char*, std::int64_t);
using VoidOfNothing = void (*)();
using TextOfNothing = char* (*)();
using TextOfFd = char* (*)(std::int32_t);
using FreeText = void (*)(char*);

// A NUL-terminated UTF-8 copy that lives until the end of the full expression of the call.
QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

QByteArray utf8(const OrderedJson& value)
{
    return QByteArray::fromStdString(value.dump());
}

// A JSON text the library returned; `record` names what it should hold in the error.
OrderedJson parseLibraryText(const QString& text, const std::string& record)
{
    // Unreadable text arrives as a discarded value, not as an exception, and becomes a
    // JsonReadError here; for getTraffic the message reads "Traffic: the core library's text is
    // not JSON".
    auto object = json::parseBoundedOrDiscarded(text.toStdString());
    if (object.is_discarded()) {
        throw JsonReadError(record + ": the core library's text is not JSON");
    }
    return object;
}

}  // namespace

template<class Call> QString ClashLibHandler::takeText(Call call)
{
    // Bound before the call, so a library without it cannot leave us holding its memory.
    const auto release = m_library.function<FreeText>("freeCString");
    char* text = call();
    // A null result has nothing to free and becomes a null QString, for which isEmpty() is also
    // true, so callers treat null and "" alike.
    if (!text) {
        return {};
    }
    // The copy must be finished before the release, because text points into the library's memory.
    QString copy = QString::fromUtf8(text);
    release(text);
    return copy;
}

// Keeps clock by reference, so it must outlive the handler. The body already looks up a symbol, so
// a missing library or bridge function throws out of the constructor.
ClashLibHandler::ClashLibHandler(QString libraryPath, const Clock& clock)
    : m_library(std::move(libraryPath)), m_clock(clock)
{
    // The ports must deliver on this thread: create the registry before the library can post.
    LibPorts::instance();
    LibNativeApi api = LibPorts::nativeApi();
    // The library gets the address of a local, which is valid only until the constructor ends.
    m_library.function<VoidOfPointer>("initNativeApiBridge")(&api);
}

ClashLibHandler::ClashLibHandler(QString libraryPath) : ClashLibHandler(std::move(libraryPath), SystemClock::instance())
{ }

ClashLibHandler::~ClashLibHandler() = default;

QString ClashLibHandler::defaultLibraryPath()
{
#ifdef Q_OS_WIN
    return QStringLiteral("libclash.dll");
#else
    return QStringLiteral("libclash.so");
#endif
}

QCoro::Task<QString> ClashLibHandler::invokeAction(QString action)
{
    // Looked up before a port is requested, so a missing symbol throws without any wait for a
    // reply.
    const auto call = m_library.function<VoidOfTextPort>("invokeAction");
    const QVariant reply =
        co_await LibPorts::instance().receiveOnce([&](qint64 port) { call(utf8(action).constData(), port); });
    co_return reply.toString();
}

QCoro::Task<QString> ClashLibHandler::quickStart(QString homeDirPath, UpdateConfigParams params, CoreState state)
{
    const auto call = m_library.function<QuickStart>("quickStart");
    // The lambda may refer to the parameters because the coroutine frame holds them by value; the
    // three byte arrays are temporaries that last until call returns.
    const QVariant reply = co_await LibPorts::instance().receiveOnce([&](qint64 port) {
        call(utf8(homeDirPath).constData(), utf8(params.toJson()).constData(), utf8(state.toJson()).constData(), port);
    });
    co_return reply.toString();
}

void ClashLibHandler::attachMessagePort(qint64 port)
{
    m_library.function<VoidOfPort>("attachMessagePort")(port);
}

void ClashLibHandler::attachInvokePort(qint64 port)
{
    m_library.function<VoidOfPort>("attachInvokePort")(port);
}

bool ClashLibHandler::startListener()
{
    m_library.function<VoidOfNothing>("startListener")();
    return true;
}

void ClashLibHandler::updateDns(const QString& dns)
{
    m_library.function<VoidOfText>("updateDns")(utf8(dns).constData());
}

void ClashLibHandler::setFdMap(const QString& id)
{
    m_library.function<VoidOfText>("setFdMap")(utf8(id).constData());
}

void ClashLibHandler::setProcessMap(const ProcessMapItem& item)
{
    m_library.function<VoidOfText>("setProcessMap")(utf8(item.toJson()).constData());
}

AndroidVpnOptions ClashLibHandler::getAndroidVpnOptions()
{
    const QString text = takeText(m_library.function<TextOfNothing>("getAndroidVpnOptions"));
    const OrderedJson object = parseLibraryText(text, "AndroidVpnOptions");
    return AndroidVpnOptions::fromJson(object);
}

std::optional<QDateTime> ClashLibHandler::startTun(int fd)
{
    const auto start = m_library.function<TextOfFd>("startTUN");
    // takeText resolves freeCString before it runs the lambda, so a missing symbol throws before
    // the device is started.
    const QString text = takeText([&] { return start(fd); });
    if (text.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 ms = text.toLongLong(&ok);
    // The text must be milliseconds since the epoch: "1700000000000" becomes 2023-11-14 22:13:20
    // UTC, converted to local time, while "-1" or "abc" is logged and gives no time.
    if (!ok || ms < 0) {
        qCWarning(lcProxycore).noquote() << QStringLiteral("the core library gave no start time: ") + text;
        return std::nullopt;
    }
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
}

QString ClashLibHandler::getCurrentProfileName()
{
    return takeText(m_library.function<TextOfNothing>("getCurrentProfileName"));
}

Traffic ClashLibHandler::getTraffic()
{
    const QString text = takeText(m_library.function<TextOfNothing>("getTraffic"));
    if (text.isEmpty()) {
        return Traffic::make(0, 0, m_clock);
    }
    const OrderedJson object = parseLibraryText(text, "Traffic");
    return Traffic::fromMap(object, m_clock);
}

}  // namespace veskar
