/*
 * Converts connection records between JSON and the struct through one field table, and builds the
 * address text shown for a connection. Only the byte counts need a writer of their own, since they
 * are held as doubles.
 */
#include "model/Connection.h"

#include "model/FieldTable.h"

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
        // Below this limit, just under 2 to the power of 53, a double holds whole numbers exactly
        // and the cast cannot overflow. So 1024.0 is written as 1024, while 0.5 stays a real.
        return static_cast<qint64>(*v);
    }
    return *v;
}

constexpr auto kConnectionFields = json::fieldTable<Connection>("Connection",
    json::field("id", &Connection::id).isRequired(), json::field("upload", &Connection::upload).writeWith(numberJson),
    json::field("download", &Connection::download).writeWith(numberJson),
    json::field("start", &Connection::start).isRequired(), json::field("metadata", &Connection::metadata).isRequired(),
    json::field("chains", &Connection::chains).isRequired());

}  // namespace

template<class J> Connection Connection::fromJson(const J& object)
{
    return kConnectionFields.read(object);
}
VESKAR_JSON_READERS(Connection)

OrderedJson Connection::toJson() const
{
    return kConnectionFields.write(*this);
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
    return metadata.network + QStringLiteral("://") + names.join(QLatin1Char('/')) + QLatin1Char(':') +
        metadata.destinationPort;
}

}  // namespace veskar
