#include "model/SubscriptionInfo.h"

#include <QStringList>

namespace veskar {

template<class J> SubscriptionInfo SubscriptionInfo::fromJson(const J& object)
{
    return json::inRecord("SubscriptionInfo", [&] {
        json::requireObject(object, "SubscriptionInfo");
        SubscriptionInfo out;
        out.upload = json::int64Or(object, "upload", 0);
        out.download = json::int64Or(object, "download", 0);
        out.total = json::int64Or(object, "total", 0);
        out.expire = json::int64Or(object, "expire", 0);
        return out;
    });
}
VESKAR_JSON_READERS(SubscriptionInfo)

template<class J> SubscriptionInfo SubscriptionInfo::fromCore(const J& object)
{
    return json::inRecord("SubscriptionInfo", [&] {
        json::requireObject(object, "SubscriptionInfo");
        SubscriptionInfo out;
        out.upload = json::int64Or(object, "Upload", 0);
        out.download = json::int64Or(object, "Download", 0);
        out.total = json::int64Or(object, "Total", 0);
        out.expire = json::int64Or(object, "Expire", 0);
        return out;
    });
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
    std::optional<qint64> upload, download, total, expire;
    for (const QString& rawPart : header->split(QLatin1Char(';'))) {
        const QString part = rawPart.trimmed();
        if (!part.contains(QLatin1Char('='))) {
            continue;
        }
        const QStringList pieces = part.split(QLatin1Char('='));
        const QString& key = pieces.at(0);
        bool ok = false;
        const qint64 number = pieces.at(1).trimmed().toLongLong(&ok, 10);
        const std::optional<qint64> value = ok ? std::optional<qint64>(number) : std::nullopt;
        if (key == QLatin1String("upload")) {
            upload = value;
        } else if (key == QLatin1String("download")) {
            download = value;
        } else if (key == QLatin1String("total")) {
            total = value;
        } else if (key == QLatin1String("expire")) {
            expire = value;
        }
    }
    out.upload = upload.value_or(0);
    out.download = download.value_or(0);
    out.total = total.value_or(0);
    out.expire = expire.value_or(0);
    return out;
}

}  // namespace veskar
