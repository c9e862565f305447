#include "model/Dav.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

// The password is read from older stored data (it then moves to the secret store) and never
// written.
constexpr auto kDavFields = json::fieldTable<DAV>("DAV", json::field("uri", &DAV::uri).isRequired(),
    json::field("user", &DAV::user).isRequired(), json::field("password", &DAV::password).notWritten(),
    json::field("fileName", &DAV::fileName));

}  // namespace

DAV DAV::fromJson(const OrderedJson& object)
{
    return kDavFields.read(object);
}

OrderedJson DAV::toJson() const
{
    return kDavFields.write(*this);
}

QString DAV::toString() const
{
    return QStringLiteral("DAV(uri: ") + uri + QStringLiteral(", user: ") + user + QStringLiteral(", fileName: ") +
        fileName + QLatin1Char(')');
}

}  // namespace veskar
