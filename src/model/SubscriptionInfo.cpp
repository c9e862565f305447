/*
 * Builds a usage record from stored JSON, from the core's report or from a header text. The two
 * JSON forms have a table each over the same four members, while the header is split by hand and
 * skips what it does not recognise.
 */
#include "model/SubscriptionInfo.h"

#include "model/FieldTable.h"

#include <QStringList>

namespace veskar {

namespace {

// The stored form and the core's report differ only in the case of their keys.
constexpr auto kSubscriptionInfoFields = json::fieldTable<SubscriptionInfo>("SubscriptionInfo",
    json::field("upload", &SubscriptionInfo::upload), json::field("download", &SubscriptionInfo::download),
    json::field("total", &SubscriptionInfo::total), json::field("expire", &SubscriptionInfo::expire));

// Used for reading only: toJson writes the lower-case form, whichever source the record came from.
constexpr auto kCoreFields = json::fieldTable<SubscriptionInfo>("SubscriptionInfo",
    json::field("Upload", &SubscriptionInfo::upload), json::field("Download", &SubscriptionInfo::download),
    json::field("Total", &SubscriptionInfo::total), json::field("Expire", &SubscriptionInfo::expire));

}  // namespace

template<class J> SubscriptionInfo SubscriptionInfo::fromJson(const J& object)
{
    return kSubscriptionInfoFields.read(object);
}
VESKAR_JSON_READERS(SubscriptionInfo)

template<class J> SubscriptionInfo SubscriptionInfo::fromCore(const J& object)
{
    return kCoreFields.read(object);
}
// The template body is defined in this source file, so other files can link only against the JSON
// types instantiated here.
template SubscriptionInfo SubscriptionInfo::fromCore(const nlohmann::json&);
template SubscriptionInfo SubscriptionInfo::fromCore(const nlohmann::ordered_json&);

OrderedJson SubscriptionInfo::toJson() const
{
    return kSubscriptionInfoFields.write(*this);
}

SubscriptionInfo SubscriptionInfo::formHString(const std::optional<QString>& header)
{
    SubscriptionInfo out;
    if (!header) {
        return out;
    }
    // For "upload=5; total=x; foo", upload becomes 5, total becomes 0 and "foo" is skipped for
    // want of a "=".
    for (const QString& rawPart : header->split(QLatin1Char(';'))) {
        const QString part = rawPart.trimmed();
        if (!part.contains(QLatin1Char('='))) {
            continue;
        }
        // The part holds a "=", so there are at least two pieces and at(1) below is in range. Text
        // after a second "=" is ignored: "total=3=4" gives 3.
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
        // Only a whole number that fits 64 bits sets ok, so "1.5" or an overflowing value ends as
        // 0.
        const qint64 number = pieces.at(1).trimmed().toLongLong(&ok, 10);
        *target = ok ? number : 0;
    }
    return out;
}

}  // namespace veskar
