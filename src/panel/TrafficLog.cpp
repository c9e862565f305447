/*
 * Reads one traffic record through a field table in which every member is required.
 */
#include "panel/TrafficLog.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

constexpr auto kFields = json::fieldTable<TrafficLog>("traffic log", json::field("u", &TrafficLog::u).isRequired(),
    json::field("d", &TrafficLog::d).isRequired(), json::field("record_at", &TrafficLog::recordAt).isRequired(),
    json::field("server_rate", &TrafficLog::serverRate).isRequired());

}  // namespace

TrafficLog TrafficLog::fromJson(const Json& object)
{
    const TrafficLog log = kFields.read<json::PanelStrict>(object);
    // A user_id of the wrong type fails the reading even though the record has no field for it.
    json::check<qint64, json::PanelStrict>(object, "user_id", true);  // checked, not kept
    return log;
}

}  // namespace veskar
