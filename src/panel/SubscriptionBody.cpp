/*
 * Extracts text from a download's body, whichever form the body took: an error message when the
 * download was refused, or the profile content when it succeeded. JSON is searched for a usable
 * string, error texts by fixed member names and content by preferred names and then everywhere.
 * Absence is reported as nullopt, so callers can tell it from a text.
 */
#include "panel/SubscriptionBody.h"

#include "panel/PanelJson.h"

namespace veskar::SubscriptionBody {

namespace {

std::optional<QString> nonEmptyText(const Json* value)
{
    if (value && value->is_string()) {
        QString text = json::qstr(value->get<std::string>());
        if (!text.isEmpty()) {
            return text;
        }
    }
    return std::nullopt;
}

// Only a missing or null member passes the search on to the next name. An empty or non-text
// "message" therefore skips "msg" and "error" and goes straight to the nested "data" object, which
// is searched by the same rules.
std::optional<QString> messageIn(const Json& object)
{
    const Json* value = json::field(object, "message");
    if (!value || value->is_null()) {
        value = json::field(object, "msg");
    }
    if (!value || value->is_null()) {
        value = json::field(object, "error");
    }
    if (auto text = nonEmptyText(value)) {
        return text;
    }
    const Json* data = json::field(object, "data");
    if (data && data->is_object()) {
        return messageIn(*data);
    }
    return std::nullopt;
}

std::optional<QString> errorText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    // Trimming comes first, so surrounding whitespace does not use up the limit.
    return cutWhole(trimmed, kErrorTextLimit);
}

}  // namespace

QString cutWhole(const QString& text, int limit)
{
    if (text.size() <= limit) {
        return text;
    }
    int end = limit;
    // For "ab" followed by an emoji (four code units) and a limit of 3, the third unit is a high
    // surrogate, so the cut moves back to 2 and leaves "ab".
    if (end > 0 && text.at(end - 1).isHighSurrogate()) {
        --end;
    }
    return text.left(end);
}

std::optional<QString> errorMessage(const ResponseData& body)
{
    switch (body.kind) {
    case ResponseData::Kind::json:
        if (body.json.is_object()) {
            return messageIn(body.json);
        }
        if (body.json.is_string()) {
            return errorText(json::qstr(body.json.get<std::string>()));
        }
        return std::nullopt;
    case ResponseData::Kind::text:
        return errorText(body.text);
    default:
        return std::nullopt;
    }
}

std::optional<QString> findText(const Json& value)
{
    if (value.is_string()) {
        // May be empty; the recursive callers below skip empty results, but a top-level empty
        // string is returned as found.
        return json::qstr(value.get<std::string>());
    }
    if (value.is_array()) {
        for (const Json& item : value) {
            if (auto text = findText(item); text && !text->isEmpty()) {
                return text;
            }
        }
        return std::nullopt;
    }
    if (value.is_object()) {
        // The preferred names go first so that a status field does not pass for content:
        // {"status":"ok","data":{"content":"x"}} gives "x", not "ok".
        for (const char* name : {"yaml", "content", "text", "config", "data"}) {
            if (const Json* member = json::field(value, name)) {
                if (auto text = findText(*member); text && !text->isEmpty()) {
                    return text;
                }
            }
        }
        for (const auto& [name, member] : value.items()) {
            if (auto text = findText(member); text && !text->isEmpty()) {
                return text;
            }
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> contentBytes(const ResponseData& body)
{
    switch (body.kind) {
    case ResponseData::Kind::bytes:
        return body.bytes;
    case ResponseData::Kind::text:
        // The bytes as the server sent them: the profile's own check refuses malformed UTF-8,
        // which the decoded text would carry over as U+FFFD.
        return body.bytes.isEmpty() ? body.text.toUtf8() : body.bytes;
    case ResponseData::Kind::json:
        // A top-level array gives nothing here, although findText searches arrays nested inside an
        // object.
        if (body.json.is_string() || body.json.is_object()) {
            if (auto text = findText(body.json)) {
                return text->toUtf8();
            }
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

}  // namespace veskar::SubscriptionBody
