/*
 * Converts the records exchanged with the in-process core to and from JSON. One constexpr table
 * per record pairs each key with a member, and both fromJson and toJson go through it, so the two
 * directions share the same keys. An InvokeMessage is decoded in two stages: first the envelope,
 * then its data as Fd or ProcessData according to type.
 */
#include "proxycore/ClashLibRecords.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

// No key is marked required, so {} decodes to the defaults: enable false, port 0, no access
// control, empty texts and lists.
constexpr auto kVpnOptionsFields =
    json::fieldTable<AndroidVpnOptions>("AndroidVpnOptions", json::field("enable", &AndroidVpnOptions::enable),
        json::field("port", &AndroidVpnOptions::port), json::field("accessControl", &AndroidVpnOptions::accessControl),
        json::field("allowBypass", &AndroidVpnOptions::allowBypass),
        json::field("systemProxy", &AndroidVpnOptions::systemProxy),
        json::field("bypassDomain", &AndroidVpnOptions::bypassDomain),
        json::field("ipv4Address", &AndroidVpnOptions::ipv4Address),
        json::field("ipv6Address", &AndroidVpnOptions::ipv6Address),
        json::field("routeAddress", &AndroidVpnOptions::routeAddress),
        json::field("dnsServerAddress", &AndroidVpnOptions::dnsServerAddress));

// data stays raw JSON because its shape depends on type:
// {"type":"protect","data":{"id":"7","value":42}} leaves {"id":"7","value":42} for Fd::fromJson.
constexpr auto kInvokeMessageFields =
    json::fieldTable<InvokeMessage>("InvokeMessage", json::field("type", &InvokeMessage::type).isRequired(),
        json::field("data", &InvokeMessage::data).readWith(json::toObject<OrderedJson>));

// The id is handed back through setFdMap and value is the descriptor to protect, so a default for
// either would be meaningless.
constexpr auto kFdFields =
    json::fieldTable<Fd>("Fd", json::field("id", &Fd::id).isRequired(), json::field("value", &Fd::value).isRequired());

constexpr auto kProcessDataFields = json::fieldTable<ProcessData>("ProcessData",
    json::field("id", &ProcessData::id).isRequired(), json::field("metadata", &ProcessData::metadata).isRequired());

// Unlike in ProcessData, neither key is required: {"id":"7"} reads as value "", the same text that
// stands for no named owner.
constexpr auto kProcessMapItemFields = json::fieldTable<ProcessMapItem>("ProcessMapItem",
    json::field("id", &ProcessMapItem::id), json::field("value", &ProcessMapItem::value));

}  // namespace

AndroidVpnOptions AndroidVpnOptions::fromJson(const OrderedJson& object)
{
    return kVpnOptionsFields.read(object);
}

OrderedJson AndroidVpnOptions::toJson() const
{
    return kVpnOptionsFields.write(*this);
}

QString toString(InvokeMessageType type)
{
    return enumTextForm(type);
}

InvokeMessage InvokeMessage::fromJson(const OrderedJson& object)
{
    return kInvokeMessageFields.read(object);
}

OrderedJson InvokeMessage::toJson() const
{
    return kInvokeMessageFields.write(*this);
}

Fd Fd::fromJson(const OrderedJson& object)
{
    return kFdFields.read(object);
}

OrderedJson Fd::toJson() const
{
    return kFdFields.write(*this);
}

ProcessData ProcessData::fromJson(const OrderedJson& object)
{
    return kProcessDataFields.read(object);
}

OrderedJson ProcessData::toJson() const
{
    return kProcessDataFields.write(*this);
}

ProcessMapItem ProcessMapItem::fromJson(const OrderedJson& object)
{
    return kProcessMapItemFields.read(object);
}

OrderedJson ProcessMapItem::toJson() const
{
    return kProcessMapItemFields.write(*this);
}

}  // namespace veskar
