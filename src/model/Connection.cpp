#include "model/Connection.h"

#include "model/DateTimeText.h"

#include <cmath>

namespace veskar {

namespace {

OrderedJson numberJson(const std::optional<double>& v)
{
    if (!v) {
        return nullptr;
    }
    // Whole counts go back out as integers, as they came in.
    if (std::trunc(*v) == *v && std::abs(*v) < 9.0e15) {
        return static_cast<qint64>(*v);
    }
    return *v;
}

}  // namespace

template<class J> Connection Connection::fromJson(const J& object)
{
    return json::inRecord("Connection", [&] {
        json::requireObject(object, "Connection");
        Connection out;
        out.id = json::requiredString(object, "id");
        out.upload = json::optDouble(object, "upload");
        out.download = json::optDouble(object, "download");
        out.start = json::toDateTime(json::required(object, "start"), "start");
        out.metadata = json::inKey("metadata", [&] {
            return Metadata::fromJson(json::required(object, "metadata"));
        });
        out.chains = json::toStringList(json::required(object, "chains"), "chains");
        return out;
    });
}
VESKAR_JSON_READERS(Connection)

OrderedJson Connection::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["id"] = json::toJson(id);
    out["upload"] = numberJson(upload);
    out["download"] = numberJson(download);
    out["start"] = json::toJson(DateTimeText::format(start));
    out["metadata"] = metadata.toJson();
    out["chains"] = json::toJson(chains);
    return out;
}

QString Connection::desc() const
{
    QStringList names;
    if (!metadata.host.isEmpty()) {
        names.append(metadata.host);
    }
    if (!metadata.destinationIP.isEmpty()) {
        names.append(metadata.destinationIP);
    }
    return metadata.network + QStringLiteral("://") + names.join(QLatin1Char('/'))
        + QLatin1Char(':') + metadata.destinationPort;
}

}  // namespace veskar
