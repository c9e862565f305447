#include "model/Profile.h"

#include "model/DateTimeText.h"
#include "platform/Clock.h"

#include <algorithm>
#include <atomic>

namespace veskar {

Profile Profile::normal(const std::optional<QString>& label, const QString& url)
{
    return normal(label, url, SystemClock::instance());
}

Profile Profile::normal(const std::optional<QString>& label, const QString& url,
    const Clock& clock)
{
    // The id is also the file name: two profiles made in the same millisecond must not share
    // it, so a clash takes the next free millisecond.
    static std::atomic<qint64> lastIssued{0};
    const qint64 now = clock.nowMs();
    qint64 previous = lastIssued.load();
    qint64 id = 0;
    do {
        id = std::max(now, previous + 1);
    } while (!lastIssued.compare_exchange_weak(previous, id));

    Profile out;
    out.id = QString::number(id);
    out.label = label;
    out.url = url;
    out.autoUpdateDuration = kDefaultAutoUpdateDuration;
    return out;
}

bool Profile::isValidId(const QString& id)
{
    // Every character is checked: a pattern anchored with "$" would also pass a final line feed.
    return !id.isEmpty() && std::all_of(id.begin(), id.end(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_'
            || c == u'-';
    });
}

Profile Profile::copyWith(const Changes& c) const
{
    Profile out = *this;
    out.label = c.label.applyTo(label);
    out.currentGroupName = c.currentGroupName.applyTo(currentGroupName);
    out.url = changed(c.url, url);
    out.lastUpdateDate = c.lastUpdateDate.applyTo(lastUpdateDate);
    out.autoUpdateDuration = changed(c.autoUpdateDuration, autoUpdateDuration);
    out.subscriptionInfo = c.subscriptionInfo.applyTo(subscriptionInfo);
    out.autoUpdate = changed(c.autoUpdate, autoUpdate);
    out.selectedMap = changed(c.selectedMap, selectedMap);
    out.unfoldSet = changed(c.unfoldSet, unfoldSet);
    out.isUpdating = changed(c.isUpdating, isUpdating);
    return out;
}

Profile Profile::fromJson(const OrderedJson& object)
{
    return json::inRecord("Profile", [&] {
        json::requireObject(object, "Profile");
        Profile out;
        out.id = json::requiredString(object, "id");
        out.label = json::optString(object, "label");
        out.currentGroupName = json::optString(object, "currentGroupName");
        out.url = json::stringOr(object, "url", QString());
        if (const OrderedJson* date = json::field(object, "lastUpdateDate")) {
            out.lastUpdateDate = json::toPreciseDateTimeOrNone(*date, "lastUpdateDate");
        }
        out.autoUpdateDuration = json::requiredInt64(object, "autoUpdateDuration");
        out.subscriptionInfo
            = json::optRecord(object, "subscriptionInfo", &SubscriptionInfo::fromJson<OrderedJson>);
        out.autoUpdate = json::boolOr(object, "autoUpdate", true);
        out.selectedMap = json::stringMapOr(object, "selectedMap", {});
        const QStringList unfold = json::stringListOr(object, "unfoldSet", {});
        out.unfoldSet = std::set<QString>(unfold.begin(), unfold.end());
        return out;
    });
}

OrderedJson Profile::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["id"] = json::toJson(id);
    out["label"] = json::toJson(label);
    out["currentGroupName"] = json::toJson(currentGroupName);
    out["url"] = json::toJson(url);
    out["lastUpdateDate"]
        = lastUpdateDate ? json::toJson(DateTimeText::format(*lastUpdateDate)) : OrderedJson(nullptr);
    out["autoUpdateDuration"] = autoUpdateDuration;
    out["subscriptionInfo"] = subscriptionInfo ? subscriptionInfo->toJson() : OrderedJson(nullptr);
    out["autoUpdate"] = autoUpdate;
    out["selectedMap"] = json::toJson(selectedMap);
    out["unfoldSet"] = json::toJson(unfoldSet);
    return out;
}

std::optional<Profile> Profile::getProfile(const QList<Profile>& profiles,
    const std::optional<QString>& id)
{
    if (!id) {
        return std::nullopt;
    }
    for (const Profile& p : profiles) {
        if (p.id == *id) {
            return p;
        }
    }
    return std::nullopt;
}

}  // namespace veskar
