#include "model/SubscriptionInfo.h"

#include <QStringList>

namespace veskar {

namespace {

// The stored form and the core's report differ only in the case of their keys.
struct UsageKeys {
    const char* upload;
    const char* download;
    const char* total;
    const char* expire;
};

template<class J> SubscriptionInfo readUsage(const J& object, const UsageKeys& keys)
{
    return json::inRecord("SubscriptionInfo", [&] {
        json::requireObject(object, "SubscriptionInfo");
        SubscriptionInfo out;
        out.upload = json::int64Or(object, keys.upload, 0);
        out.download = json::int64Or(object, keys.download, 0);
        out.total = json::int64Or(object, keys.total, 0);
        out.expire = json::int64Or(object, keys.expire, 0);
        return out;
    });
}

}  // namespace

template<class J> SubscriptionInfo SubscriptionInfo::fromJson(const J& object)
{
    return readUsage(object, UsageKeys{"upload", "download", "total", "expire"});
}
VESKAR_JSON_READERS(SubscriptionInfo)

template<class J> SubscriptionInfo SubscriptionInfo::fromCore(const J& object)
{
    return readUsage(object, UsageKeys{"Upload", "Download", "Total", "Expire"});
}
template SubscriptionInfo SubscriptionInfo::fromCore(const nlohmann::json&);
template SubscriptionInfo SubscriptionInfo::fromCore(const nlohmann::ordered_json&);

OrderedJson SubscriptionInfo::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["upload"] = upload;
    out["download"] = download;
    out["total"] = total;
    out["expire"] = expire;
    return out;
}

SubscriptionInfo SubscriptionInfo::formHString(const std::optional<QString>& header)
{
    SubscriptionInfo out;
    if (!header) {
        return out;
    }
    for (const QString& rawPart : header->split(QLatin1Char(';'))) {
        const QString part = rawPart.trimmed();
        if (!part.contains(QLatin1Char('='))) {
            continue;
        }
        const QStringList pieces = part.split(QLatin1Char('='));
        const QString& key = pieces.at(0);
        qint64* target = key == QLatin1String("upload") ? &out.upload
            : key == QLatin1String("download")          ? &out.download
            : key == QLatin1String("total")             ? &out.total
            : key == QLatin1String("expire")            ? &out.expire
                                                        : nullptr;
        if (!target) {
            continue;
        }
        // The last mention of a key counts, and an unreadable one counts as 0.
        bool ok = false;
        const qint64 number = pieces.at(1).trimmed().toLongLong(&ok, 10);
        *target = ok ? number : 0;
    }
    return out;
}

}  // namespace veskar
