/*
 * Joins the core library handler to the platform VPN and, if one has registered a port, to a main
 * instance. start() comes first: it registers the VPN callbacks and opens the port on which the
 * core sends its requests. After that serve() takes one of two paths, quickStart() or
 * relayForMain(). The port members use 0 for "not opened", which prevents a second opening and
 * tells the destructor what to close.
 */
#include "proxycore/ClashLibService.h"

#include "brand/Brand.h"
#include "model/BoundedJson.h"
#include "proxycore/ClashLibHandler.h"
#include "proxycore/ClashLibServiceHost.h"
#include "proxycore/CoreParams.h"
#include "proxycore/LibPorts.h"
#include "proxycore/Vpn.h"

#include <QCoreApplication>
#include <QDebug>

namespace veskar {

ClashLibService::ClashLibService(ClashLibHandler& handler, Vpn& vpn, Hooks hooks)
    : m_handler(handler), m_vpn(vpn), m_hooks(std::move(hooks))
{ }

// Members initialise in declaration order, so both owners are filled before the references bind to
// them. Neither pointer may be null, as both are dereferenced here.
ClashLibService::ClashLibService(std::unique_ptr<ClashLibHandler> handler, std::unique_ptr<Vpn> vpn, Hooks hooks)
    : m_ownedHandler(std::move(handler)), m_ownedVpn(std::move(vpn)), m_handler(*m_ownedHandler), m_vpn(*m_ownedVpn),
      m_hooks(std::move(hooks))
{ }

QCoro::Task<std::unique_ptr<ClashLibService>> ClashLibService::serve(QStringList arguments, ClashLibServiceHost& host,
    VpnChannel& channel, QString libraryPath, Hooks hooks)
{
    host.setServiceMode();
    // Matches a whole argument, case included: "quick" selects the direct start, "--quick" does
    // not.
    const bool quick = arguments.contains(QStringLiteral("quick"));
    auto handler = std::make_unique<ClashLibHandler>(std::move(libraryPath));
    co_await host.init();
    auto vpn = std::make_unique<Vpn>(channel, [&host] { host.requestGc(); });
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<ClashLibService> service(new ClashLibService(std::move(handler), std::move(vpn), std::move(hooks)));
    // Runs before the core is started, so that its requests and the VPN's events already find a
    // receiver.
    service->start();
    if (quick) {
        service->log(QStringLiteral("quick start"));
        co_await host.initGeo();
        co_await service->quickStart(host.homeDirPath(), host.getUpdateConfigParams(), host.getCoreState());
    } else {
        service->relayForMain(mainPortName());
    }
    co_return service;
}

ClashLibService::~ClashLibService()
{
    // A borrowed Vpn can outlive this object, so its listener pointer and the callback that
    // captures this are withdrawn here.
    if (m_listening) {
        m_vpn.removeListener(this);
        m_vpn.setForegroundParamsHandler({});
    }
    auto& ports = LibPorts::instance();
    for (const qint64 port : {m_invokePort, m_actionPort, m_eventPort}) {
        if (port) {
            ports.close(port);
        }
    }
}

void ClashLibService::log(const QString& line) const
{
    if (m_hooks.log) {
        m_hooks.log(line);
    } else {
        qInfo().noquote() << line;
    }
}

void ClashLibService::start()
{
    if (!m_listening) {
        m_vpn.setForegroundParamsHandler([this] { return foregroundParams(); });
        m_vpn.addListener(this);
        m_listening = true;
    }
    if (!m_invokePort) {
        // The returned task is dropped: QCoro tasks start running at once, and one request may
        // still be waiting for the VPN when the next arrives.
        m_invokePort =
            LibPorts::instance().open([this](const QVariant& message) { handleInvokeMessage(message.toString()); });
        m_handler.attachInvokePort(m_invokePort);
    }
}

QString ClashLibService::foregroundParams()
{
    const Traffic traffic = m_handler.getTraffic();
    OrderedJson params = OrderedJson::object();
    // OrderedJson keeps insertion order, so title precedes content in the text.
    params["title"] = m_handler.getCurrentProfileName().toStdString();
    params["content"] = traffic.toString().toStdString();
    return QString::fromStdString(params.dump());
}

QCoro::Task<void> ClashLibService::handleInvokeMessage(QString text)
{
    InvokeMessage message;
    try {
        message = InvokeMessage::fromJson(json::parseBounded(text.toStdString()));
        if (message.type == InvokeMessageType::protect) {
            const Fd fd = Fd::fromJson(message.data);
            co_await m_vpn.setProtect(fd.value);
            m_handler.setFdMap(fd.id);
        } else {
            const ProcessData data = ProcessData::fromJson(message.data);
            const std::optional<QString> owner = co_await m_vpn.resolverProcess(data);
            // A connection without a known owner is still answered, with value "", under the id it
            // was asked for.
            m_handler.setProcessMap(ProcessMapItem{data.id, owner.value_or(QString())});
        }
    } catch (const std::exception& e) {
        log(QStringLiteral("dropped a request of the core: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> ClashLibService::quickStart(QString homeDirPath, UpdateConfigParams params, CoreState state)
{
    const QString error = co_await m_handler.quickStart(std::move(homeDirPath), std::move(params), std::move(state));
    if (!error.isEmpty()) {
        log(error);
        co_await m_vpn.stop();
        if (m_hooks.exit) {
            m_hooks.exit(0);
        } else {
            QCoreApplication::exit(0);
        }
        // QCoreApplication::exit only asks the event loop to end and then returns, so without this
        // the VPN would be started after the failure.
        co_return;
    }
    // The options are read once the core has started; if they cannot be decoded, the exception
    // goes to the awaiting caller and neither the VPN nor the listeners start.
    co_await m_vpn.start(m_handler.getAndroidVpnOptions());
    m_handler.startListener();
}

QString ClashLibService::mainPortName()
{
    return QString::fromStdString(Brand::sanitizeSegment(BrandTextSet::built().brandWord)) + QStringLiteral("_main");
}

bool ClashLibService::relayForMain(const QString& portName)
{
    auto& ports = LibPorts::instance();
    const std::optional<qint64> mainPort = ports.lookupPortByName(portName);
    if (!mainPort) {
        return false;
    }
    const qint64 main = *mainPort;
    if (!m_actionPort) {
        m_actionPort = ports.open([this, main](const QVariant& action) { relayAction(main, action.toString()); });
    }
    // Tells the main instance which port to send its actions to.
    ports.send(main, QVariant::fromValue(m_actionPort));
    if (!m_eventPort) {
        m_eventPort = ports.open([main](const QVariant& event) { LibPorts::instance().send(main, event); });
        m_handler.attachMessagePort(m_eventPort);
    }
    return true;
}

QCoro::Task<void> ClashLibService::relayAction(qint64 mainPort, QString action)
{
    try {
        // Actions can overlap, so results go back in order of completion, not necessarily of
        // arrival.
        const QString result = co_await m_handler.invokeAction(std::move(action));
        LibPorts::instance().send(mainPort, result);
    } catch (const std::exception& e) {
        log(QStringLiteral("cannot relay an action: ") + QString::fromUtf8(e.what()));
    }
}

void ClashLibService::onStarted(int fd)
{
    log(QStringLiteral("vpn started fd: ") + QString::number(fd));
    // No time, logged as "null", covers both an empty library text and one that is not a valid
    // time.
    const std::optional<QDateTime> time = m_handler.startTun(fd);
    log(QStringLiteral("vpn start tun time: ") + (time ? time->toString(Qt::ISODateWithMs) : QStringLiteral("null")));
}

void ClashLibService::onDnsChanged(const QString& dns)
{
    m_handler.updateDns(dns);
}

}  // namespace veskar
