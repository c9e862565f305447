/*
 * Bridges the VPN channel in both directions. Incoming calls are matched by name and either
 * answered directly or passed to the registered listeners. Outgoing calls go through the channel,
 * and their JSON answers are narrowed to a bool or an optional text, with an answer of another
 * type counting as false or nothing. Listeners are held as plain pointers and are not owned.
 */
#include "proxycore/Vpn.h"

#include "proxycore/ProxycoreLogging.h"

#include <QDebug>

namespace veskar {

Vpn::Vpn(VpnChannel& channel, std::function<void()> requestGc) : m_channel(channel), m_requestGc(std::move(requestGc))
{ }

void Vpn::addListener(VpnListener* listener)
{
    // Duplicates are kept: a listener added twice is called twice and has to be removed twice.
    m_listeners.append(listener);
}

void Vpn::removeListener(VpnListener* listener)
{
    m_listeners.removeOne(listener);
}

void Vpn::setForegroundParamsHandler(std::function<QString()> handler)
{
    m_foregroundParams = std::move(handler);
}

OrderedJson Vpn::handleMethodCall(const QString& method, const OrderedJson& argument)
{
    // A listener may add or remove listeners: dispatch over a copy of the list.
    const QList<VpnListener*> listeners = m_listeners;
    if (method == QLatin1String("gc")) {
        if (m_requestGc) {
            m_requestGc();
        }
    } else if (method == QLatin1String("getStartForegroundParams")) {
        return json::toJson(m_foregroundParams ? m_foregroundParams() : QString());
    } else if (method == QLatin1String("started")) {
        int fd = -1;
        try {
            // A non-integer argument, a failed conversion and a negative number all end below zero
            // and are refused; 0 is accepted.
            fd = argument.is_number_integer() ? json::toInt32(argument, "fd") : -1;
        } catch (const JsonReadError&) {
        }
        if (fd < 0) {
            qCWarning(lcProxycore).noquote() << "vpn: \"started\" without a file descriptor";
            return nullptr;
        }
        // A listener removed by an earlier one is still called this time, so it must stay alive
        // until the loop ends.
        for (VpnListener* listener : listeners) {
            listener->onStarted(fd);
        }
    } else if (method == QLatin1String("dnsChanged")) {
        if (!argument.is_string()) {
            qCWarning(lcProxycore).noquote() << "vpn: \"dnsChanged\" without a text";
            return nullptr;
        }
        const QString dns = json::qstr(argument.get<std::string>());
        for (VpnListener* listener : listeners) {
            listener->onDnsChanged(dns);
        }
    }
    return nullptr;
}

QCoro::Task<bool> Vpn::callForBool(QString method, OrderedJson arguments)
{
    const OrderedJson answer = co_await m_channel.invokeMethod(method, std::move(arguments));
    co_return answer.is_boolean() && answer.get<bool>();
}

QCoro::Task<bool> Vpn::start(AndroidVpnOptions options)
{
    // The options travel as JSON text inside the "data" field, not as a nested object.
    return callForBool(QStringLiteral("start"), {{"data", options.toJson().dump()}});
}

QCoro::Task<bool> Vpn::stop()
{
    return callForBool(QStringLiteral("stop"), nullptr);
}

QCoro::Task<bool> Vpn::setProtect(qint64 fd)
{
    return callForBool(QStringLiteral("setProtect"), {{"fd", fd}});
}

namespace {

QCoro::Task<std::optional<QString>> textAnswer(QCoro::Task<OrderedJson> call)
{
    const OrderedJson answer = co_await std::move(call);
    if (!answer.is_string()) {
        co_return std::nullopt;
    }
    co_return json::qstr(answer.get<std::string>());
}

}  // namespace

QCoro::Task<std::optional<QString>> Vpn::resolverProcess(ProcessData data)
{
    return textAnswer(m_channel.invokeMethod(QStringLiteral("resolverProcess"), {{"data", data.toJson().dump()}}));
}

}  // namespace veskar
