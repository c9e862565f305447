#include "panel/InviteCode.h"

#include "panel/RecordReading.h"

namespace veskar {

InviteCode InviteCode::fromJson(const Json& object)
{
    InviteCode code;
    if (const Json* c = json::field(object, "code")) {
        code.code = SafeTypeConverter::textForm(*c);
    }
    if (const Json* t = json::field(object, "created_at")) {
        if (t->is_number_integer()) {
            code.createdAt = SafeTypeConverter::safeToInt(t).value_or(0);
        } else if (t->is_string()) {
            code.createdAt = SafeTypeConverter::parseInteger(json::qstr(t->get<std::string>())).value_or(0);
        } else if (t->is_boolean()) {
            code.createdAt = t->get<bool>() ? 1 : 0;
        }
    }
    return code;
}

InviteCodeResponse InviteCodeResponse::fromJson(const Json& object)
{
    reading::requireObject(object, "invite page");
    const Json& codes = reading::requiredList(object, "codes");
    const Json& stat = reading::requiredList(object, "stat");
    InviteCodeResponse response;
    for (const Json& c : codes) {
        if (!c.is_object()) {
            reading::wrongType("codes", "a list of objects");
        }
        response.codes.append(InviteCode::fromJson(c));
    }
    for (const Json& s : stat) {
        auto n = SafeTypeConverter::parseInteger(SafeTypeConverter::textForm(s));
        if (!n) {
            reading::wrongType("stat", "a list of integers");
        }
        response.stat.append(*n);
    }
    return response;
}

}  // namespace veskar
