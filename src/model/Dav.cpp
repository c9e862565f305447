#include "model/Dav.h"

namespace veskar {

DAV DAV::fromJson(const OrderedJson& object)
{
    return json::inRecord("DAV", [&] {
        json::requireObject(object, "DAV");
        DAV out;
        out.uri = json::requiredString(object, "uri");
        out.user = json::requiredString(object, "user");
        out.password = json::stringOr(object, "password", QString());
        out.fileName = json::stringOr(object, "fileName", out.fileName);
        return out;
    });
}

OrderedJson DAV::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["uri"] = json::toJson(uri);
    out["user"] = json::toJson(user);
    out["fileName"] = json::toJson(fileName);
    return out;
}

QString DAV::toString() const
{
    return QStringLiteral("DAV(uri: ") + uri + QStringLiteral(", user: ") + user
        + QStringLiteral(", fileName: ") + fileName + QLatin1Char(')');
}

}  // namespace veskar
