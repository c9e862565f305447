/*
 * Reads and writes a connection's addresses through one field table. Every entry is marked
 * required, so a missing key fails the read instead of leaving an empty text or a zero behind.
 */
#include "model/Metadata.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

constexpr auto kMetadataFields = json::fieldTable<Metadata>("Metadata", json::field("uid", &Metadata::uid).isRequired(),
    json::field("network", &Metadata::network).isRequired(), json::field("sourceIP", &Metadata::sourceIP).isRequired(),
    json::field("sourcePort", &Metadata::sourcePort).isRequired(),
    json::field("destinationIP", &Metadata::destinationIP).isRequired(),
    json::field("destinationPort", &Metadata::destinationPort).isRequired(),
    json::field("host", &Metadata::host).isRequired(), json::field("process", &Metadata::process).isRequired(),
    json::field("remoteDestination", &Metadata::remoteDestination).isRequired());

}  // namespace

template<class J> Metadata Metadata::fromJson(const J& object)
{
    return kMetadataFields.read(object);
}
// The reader's body is visible only here, so it is instantiated for both JSON types; calling it
// with another type would fail to link.
VESKAR_JSON_READERS(Metadata)

OrderedJson Metadata::toJson() const
{
    return kMetadataFields.write(*this);
}

}  // namespace veskar
