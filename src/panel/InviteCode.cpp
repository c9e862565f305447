/*
 * Reads the panel's invite page from JSON. The page goes through `kPage`, which requires both
 * members and hands them to `codes` and `statistics`; `codes` then passes each element to
 * `InviteCode::fromJson`, which uses `kCode`. The two levels differ in tolerance: a wrong element
 * in a page list is reported under that list's key, while an odd creation time inside a code just
 * becomes 0.
 */
#include "panel/InviteCode.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

// An integer, a text holding one or a boolean (true 1); anything else, a number with a fraction
// included, is 0.
qint64 creationTime(const Json& v, std::string_view)
{
    if (v.is_number_integer()) {
        return json::lenientInteger(&v).value_or(0);
    }
    if (v.is_string()) {
        return json::parseInteger(json::qstr(v.get<std::string>())).value_or(0);
    }
    if (v.is_boolean()) {
        return v.get<bool>() ? 1 : 0;
    }
    return 0;
}

constexpr auto kCode = json::fieldTable<InviteCode>("InviteCode", json::field("code", &InviteCode::code),
    json::field("created_at", &InviteCode::createdAt).readWith(creationTime));

QList<InviteCode> codes(const Json& v, std::string_view key)
{
    QList<InviteCode> out;
    for (const Json& c : json::memberList(v, key)) {
        // Checked before `fromJson`, so a list such as ["abc"] is reported under the page's key
        // and never reaches the code's own field table.
        if (!c.is_object()) {
            json::memberIsNot(key, "a list of objects");
        }
        out.append(InviteCode::fromJson(c));
    }
    return out;
}

// Each statistics number is read from its text form.
QList<qint64> statistics(const Json& v, std::string_view key)
{
    QList<qint64> out;
    for (const Json& s : json::memberList(v, key)) {
        const auto n = json::parseInteger(json::textForm(s));
        // An unreadable number stops the reading instead of being skipped, because leaving one out
        // would move the later numbers to other positions in `stat`.
        if (!n) {
            json::memberIsNot(key, "a list of integers");
        }
        out.append(*n);
    }
    return out;
}

constexpr auto kPage = json::fieldTable<InviteCodeResponse>("invite page",
    json::field("codes", &InviteCodeResponse::codes).isRequired().readWith(codes),
    json::field("stat", &InviteCodeResponse::stat).isRequired().readWith(statistics));

}  // namespace

InviteCode InviteCode::fromJson(const Json& object)
{
    InviteCode code;
    kCode.readInto<json::Plain>(object, code);
    return code;
}

InviteCodeResponse InviteCodeResponse::fromJson(const Json& object)
{
    return kPage.read<json::PanelStrict>(object);
}

}  // namespace veskar
