#include "panel/TrafficLog.h"

#include "panel/RecordReading.h"

namespace veskar {

TrafficLog TrafficLog::fromJson(const Json& object)
{
    reading::requireObject(object, "traffic log");
    TrafficLog log{reading::requiredInteger(object, "u"), reading::requiredInteger(object, "d"),
        reading::requiredInteger(object, "record_at"), reading::requiredText(object, "server_rate")};
    reading::requiredInteger(object, "user_id");
    return log;
}

}  // namespace veskar
