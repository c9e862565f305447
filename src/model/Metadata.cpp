#include "model/Metadata.h"

namespace veskar {

template<class J> Metadata Metadata::fromJson(const J& object)
{
    return json::inRecord("Metadata", [&] {
        json::requireObject(object, "Metadata");
        Metadata out;
        out.uid = json::requiredInt64(object, "uid");
        out.network = json::requiredString(object, "network");
        out.sourceIP = json::requiredString(object, "sourceIP");
        out.sourcePort = json::requiredString(object, "sourcePort");
        out.destinationIP = json::requiredString(object, "destinationIP");
        out.destinationPort = json::requiredString(object, "destinationPort");
        out.host = json::requiredString(object, "host");
        out.process = json::requiredString(object, "process");
        out.remoteDestination = json::requiredString(object, "remoteDestination");
        return out;
    });
}
VESKAR_JSON_READERS(Metadata)

OrderedJson Metadata::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["uid"] = uid;
    out["network"] = json::toJson(network);
    out["sourceIP"] = json::toJson(sourceIP);
    out["sourcePort"] = json::toJson(sourcePort);
    out["destinationIP"] = json::toJson(destinationIP);
    out["destinationPort"] = json::toJson(destinationPort);
    out["host"] = json::toJson(host);
    out["process"] = json::toJson(process);
    out["remoteDestination"] = json::toJson(remoteDestination);
    return out;
}

}  // namespace veskar
