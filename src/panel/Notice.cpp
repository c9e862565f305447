/*
 * Reads the panel's notices. `listFromJson` walks the array and gives each element to `fromJson`,
 * which fills a record through `kFields` with `shownFrom` and `tagsFrom` for the two members that
 * need their own rule. A failure inside one element is caught in the loop, while a failure on the
 * list itself goes to the caller.
 */
#include "panel/Notice.h"

#include "model/FieldTable.h"
#include "panel/PanelLogging.h"

#include <exception>

namespace veskar {

namespace {

bool shownFrom(const Json& v, std::string_view key)
{
    if (v.is_boolean()) {
        return v.get<bool>();
    }
    // Just 1 means shown: 0 and 2 give false without failing, but 1.0 or the text "1" is reported
    // as a wrong kind.
    if (v.is_number_integer()) {
        return json::lenientInteger(&v, false) == 1;
    }
    json::memberIsNot(key, "a boolean, an integer or null");
}

QStringList tagsFrom(const Json& v, std::string_view key)
{
    QStringList tags;
    for (const Json& tag : json::memberList(v, key)) {
        if (tag.is_string()) {
            tags.append(json::qstr(tag.get<std::string>()));
        }
    }
    return tags;
}

constexpr auto kFields = json::fieldTable<Notice>("notice", json::field("show", &Notice::shown).readWith(shownFrom),
    json::field("title", &Notice::title), json::field("content", &Notice::content),
    json::field("img_url", &Notice::imgUrl), json::field("created_at", &Notice::createdAt),
    json::field("tags", &Notice::tags).readWith(tagsFrom));

}  // namespace

Notice Notice::fromJson(const Json& object)
{
    return kFields.read<json::PanelStrict>(object);
}

QList<Notice> Notice::listFromJson(const Json& list)
{
    QList<Notice> notices;
    int position = 0;
    for (const Json& notice : json::memberList(list, "data")) {
        try {
            notices.append(fromJson(notice));
        } catch (const std::exception& e) {
            // One garbled announcement must not hide the others: it is left out and named in
            // the log by its place in the answer.
            qCWarning(lcPanel) << "an unreadable notice was left out, at" << position << ":" << e.what();
        }
        // Counts failed elements too, so the logged number is the zero-based place in the panel's
        // array, not the index in `notices`.
        ++position;
    }
    return notices;
}

}  // namespace veskar
