/*
 * Converts the records exchanged with the core library between C++ values and ordered JSON. Each
 * fromJson runs inside json::inRecord under the record's name and requires an object before it
 * reads any key; optional keys fall back to defaults, required ones go through the `required`
 * helpers. Each toJson writes its keys in a fixed order, which the ordered JSON type preserves.
 * ProcessData and AndroidVpnOptions hand their nested records to those records' own conversions.
 */
#include "core/ClashLibRecords.h"

namespace veskar {

AndroidVpnOptions AndroidVpnOptions::fromJson(const OrderedJson& object)
{
    return json::inRecord("AndroidVpnOptions", [&] {
        json::requireObject(object, "AndroidVpnOptions");
        // A default-constructed record supplies the fallbacks, so the defaults are stated once,
        // with the members, and a change there takes effect here too.
        const AndroidVpnOptions d;
        AndroidVpnOptions out;
        out.enable = json::boolOr(object, "enable", d.enable);
        out.port = json::intOr(object, "port", d.port);
        out.accessControl = json::optRecord(object, "accessControl", &AccessControl::fromJson);
        out.allowBypass = json::boolOr(object, "allowBypass", d.allowBypass);
        out.systemProxy = json::boolOr(object, "systemProxy", d.systemProxy);
        out.bypassDomain = json::stringListOr(object, "bypassDomain", d.bypassDomain);
        out.ipv4Address = json::stringOr(object, "ipv4Address", d.ipv4Address);
        out.ipv6Address = json::stringOr(object, "ipv6Address", d.ipv6Address);
        out.routeAddress = json::stringListOr(object, "routeAddress", d.routeAddress);
        out.dnsServerAddress = json::stringOr(object, "dnsServerAddress", d.dnsServerAddress);
        return out;
    });
}

OrderedJson AndroidVpnOptions::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["enable"] = enable;
    out["port"] = port;
    // Without access control the key is still written, as null, so the output has the same ten
    // keys whatever the record holds.
    out["accessControl"] = accessControl ? accessControl->toJson() : OrderedJson(nullptr);
    out["allowBypass"] = allowBypass;
    out["systemProxy"] = systemProxy;
    out["bypassDomain"] = json::toJson(bypassDomain);
    out["ipv4Address"] = json::toJson(ipv4Address);
    out["ipv6Address"] = json::toJson(ipv6Address);
    out["routeAddress"] = json::toJson(routeAddress);
    out["dnsServerAddress"] = json::toJson(dnsServerAddress);
    return out;
}

// Uses another helper than toJson, which writes storedText, so this text should not be relied on
// as the JSON form.
QString toString(InvokeMessageType type)
{
    return enumTextForm(type);
}

InvokeMessage InvokeMessage::fromJson(const OrderedJson& object)
{
    return json::inRecord("InvokeMessage", [&] {
        json::requireObject(object, "InvokeMessage");
        InvokeMessage out;
        out.type = json::requiredEnum<InvokeMessageType>(object, "type");
        // When no field is found, `data` keeps its default; one that holds anything but an object,
        // such as the list [1], is reported as an error under the key "data".
        if (const OrderedJson* data = json::field(object, "data")) {
            if (!data->is_object()) {
                json::fail("data", "expected an object");
            }
            out.data = *data;
        }
        return out;
    });
}

OrderedJson InvokeMessage::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["type"] = storedText(type);
    out["data"] = data;
    return out;
}

Fd Fd::fromJson(const OrderedJson& object)
{
    return json::inRecord("Fd", [&] {
        json::requireObject(object, "Fd");
        // Braced initialisation runs from left to right, so "id" is read before "value". The value
        // is read as 64 bits wide.
        return Fd {json::requiredString(object, "id"), json::requiredInt64(object, "value")};
    });
}

OrderedJson Fd::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["id"] = json::toJson(id);
    out["value"] = value;
    return out;
}

ProcessData ProcessData::fromJson(const OrderedJson& object)
{
    return json::inRecord("ProcessData", [&] {
        json::requireObject(object, "ProcessData");
        ProcessData out;
        out.id = json::requiredString(object, "id");
        const OrderedJson& metadata = json::required(object, "metadata");
        // The nested parse runs inside inKey so that it is tied to the key "metadata" as well as
        // to the enclosing record.
        out.metadata = json::inKey("metadata", [&] { return Metadata::fromJson(metadata); });
        return out;
    });
}

OrderedJson ProcessData::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["id"] = json::toJson(id);
    out["metadata"] = metadata.toJson();
    return out;
}

ProcessMapItem ProcessMapItem::fromJson(const OrderedJson& object)
{
    return json::inRecord("ProcessMapItem", [&] {
        json::requireObject(object, "ProcessMapItem");
        ProcessMapItem out;
        // Both keys are optional: `out.id` and `out.value` still hold their defaults when passed
        // as fallbacks, so no separate default record is needed.
        out.id = json::stringOr(object, "id", out.id);
        out.value = json::stringOr(object, "value", out.value);
        return out;
    });
}

OrderedJson ProcessMapItem::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["id"] = json::toJson(id);
    out["value"] = json::toJson(value);
    return out;
}

} // namespace veskar
