#pragma once

#include "model/AccessControl.h"
#include "model/Enums.h"
#include "model/Json.h"
#include "model/Metadata.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace veskar {

/// How the in-process core wants the platform VPN to be set up.
struct AndroidVpnOptions {
    bool enable = false;
    int port = 0;
    std::optional<AccessControl> accessControl;
    bool allowBypass = false;
    bool systemProxy = false;
    QStringList bypassDomain;
    QString ipv4Address;
    QString ipv6Address;
    QStringList routeAddress;
    QString dnsServerAddress;

    /// A missing or null key takes the default; a value of the wrong type is a JsonReadError.
    static AndroidVpnOptions fromJson(const OrderedJson& object);
    OrderedJson toJson() const;

    bool operator==(const AndroidVpnOptions&) const = default;
};

/// What the in-process core asks of the application.
enum class InvokeMessageType { protect, process };

template<> struct EnumTraits<InvokeMessageType> {
    static constexpr std::string_view typeName = "InvokeMessageType";
    static constexpr auto entries = std::to_array<EnumEntry<InvokeMessageType>>({
        {InvokeMessageType::protect, "protect", "protect"},
        {InvokeMessageType::process, "process", "process"},
    });
};

/// "InvokeMessageType.<name>".
QString toString(InvokeMessageType type);

/// One request of the in-process core: protect a socket or name the owner of a connection.
struct InvokeMessage {
    InvokeMessageType type = InvokeMessageType::protect;
    OrderedJson data = OrderedJson::object();

    /// "type" is required and must name a value; "data", when present, must be an object.
    static InvokeMessage fromJson(const OrderedJson& object);
    OrderedJson toJson() const;

    bool operator==(const InvokeMessage&) const = default;
};

/// A socket to protect from the VPN: its id and file descriptor (both required).
struct Fd {
    QString id;
    qint64 value = 0;

    static Fd fromJson(const OrderedJson& object);
    OrderedJson toJson() const;

    bool operator==(const Fd&) const = default;
};

/// A connection whose owning package is asked for (both keys required).
struct ProcessData {
    QString id;
    Metadata metadata;

    static ProcessData fromJson(const OrderedJson& object);
    OrderedJson toJson() const;

    bool operator==(const ProcessData&) const = default;
};

/// The owning package of a connection; the empty text when the platform named none.
struct ProcessMapItem {
    QString id;
    QString value;

    static ProcessMapItem fromJson(const OrderedJson& object);
    OrderedJson toJson() const;

    bool operator==(const ProcessMapItem&) const = default;
};

}  // namespace veskar
