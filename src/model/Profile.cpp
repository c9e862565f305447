/*
 * Creates, checks, copies, reads and writes configuration profiles. One field table ties the
 * members to their JSON keys and to their entries in Changes, and fromJson, toJson and copyWith
 * all run through it, so a new field must be added there to take part. New ids come from a counter
 * shared by the whole process and consist of digits, which isValidId accepts.
 */
#include "model/Profile.h"

#include "model/FieldTable.h"
#include "platform/Clock.h"

#include <algorithm>
#include <atomic>

namespace veskar {

namespace {

using ProfileChanges = Profile::Changes;

constexpr auto kProfileFields = json::fieldTable<Profile>("Profile", json::field("id", &Profile::id).isRequired(),
    json::field("label", &Profile::label, &ProfileChanges::label),
    json::field("currentGroupName", &Profile::currentGroupName, &ProfileChanges::currentGroupName),
    json::field("url", &Profile::url, &ProfileChanges::url),
    // One unreadable time must not lose the whole stored configuration.
    json::field("lastUpdateDate", &Profile::lastUpdateDate, &ProfileChanges::lastUpdateDate)
        .readWith(json::toPreciseDateTimeOrNone<OrderedJson>),
    json::field("autoUpdateDuration", &Profile::autoUpdateDuration, &ProfileChanges::autoUpdateDuration).isRequired(),
    json::field("subscriptionInfo", &Profile::subscriptionInfo, &ProfileChanges::subscriptionInfo),
    json::field("autoUpdate", &Profile::autoUpdate, &ProfileChanges::autoUpdate),
    json::field("selectedMap", &Profile::selectedMap, &ProfileChanges::selectedMap),
    json::field("unfoldSet", &Profile::unfoldSet, &ProfileChanges::unfoldSet),
    json::inMemory(&Profile::isUpdating, &ProfileChanges::isUpdating));

}  // namespace

Profile Profile::normal(const std::optional<QString>& label, const QString& url)
{
    return normal(label, url, SystemClock::instance());
}

Profile Profile::normal(const std::optional<QString>& label, const QString& url, const Clock& clock)
{
    // The id is also the file name: two profiles made in the same millisecond must not share
    // it, so a clash takes the next free millisecond.
    static std::atomic<qint64> lastIssued{0};
    const qint64 now = clock.nowMs();
    qint64 previous = lastIssued.load();
    qint64 id = 0;
    // If another thread issued an id in the meantime, the exchange fails and loads that id into
    // previous, so the next round starts from it. The weak form may also fail for no reason, which
    // the loop absorbs.
    do {
        // With previous at 1000, a clock at 1000 or 990 gives 1001 and a clock at 1500 gives 1500,
        // so ids keep rising even when the clock is set back.
        id = std::max(now, previous + 1);
    } while (!lastIssued.compare_exchange_weak(previous, id));

    Profile out;
    out.id = QString::number(id);
    out.label = label;
    out.url = url;
    // Needed because the member itself starts at 0, not at one day.
    out.autoUpdateDuration = kDefaultAutoUpdateDuration;
    return out;
}

bool Profile::isValidId(const QString& id)
{
    // Every character is checked: a pattern anchored with "$" would also pass a final line feed.
    return !id.isEmpty() && std::all_of(id.begin(), id.end(), [](QChar c) {
        // The ranges are spelled out because QChar::isLetter would also accept letters outside
        // ASCII. A dot or a slash fails, so "../x" is refused.
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
            c == u'-';
    });
}

Profile Profile::copyWith(const Changes& c) const
{
    return kProfileFields.copy(*this, c);
}

Profile Profile::fromJson(const OrderedJson& object)
{
    return kProfileFields.read(object);
}

OrderedJson Profile::toJson() const
{
    return kProfileFields.write(*this);
}

std::optional<Profile> Profile::getProfile(const QList<Profile>& profiles, const std::optional<QString>& id)
{
    if (!id) {
        return std::nullopt;
    }
    for (const Profile& p : profiles) {
        if (p.id == *id) {
            // Returned as a copy: changing it leaves the list as it was.
            return p;
        }
    }
    return std::nullopt;
}

}  // namespace veskar
