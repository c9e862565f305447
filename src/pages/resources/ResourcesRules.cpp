/*
 * Holds the decisions of the geo-data page as functions without widgets or state, so that the row
 * and the dialog only act on the results. Addresses are read and replaced through the JSON form of
 * GeoXUrl, which lets a row name its address by a text key.
 */
#include "pages/resources/ResourcesRules.h"

#include "model/DisplayFormat.h"
#include "model/StringExtension.h"

namespace veskar::ResourcesRules {

const QList<GeoItem>& items()
{
    static const QList<GeoItem> list{
        {QStringLiteral("GeoIp"), QStringLiteral("geoip"), QStringLiteral("GeoIP.dat")},
        {QStringLiteral("GeoSite"), QStringLiteral("geosite"), QStringLiteral("GeoSite.dat")},
        {QStringLiteral("MMDB"), QStringLiteral("mmdb"), QStringLiteral("geoip.metadb")},
        {QStringLiteral("ASN"), QStringLiteral("asn"), QStringLiteral("ASN.mmdb")},
    };
    return list;
}

std::optional<QString> addressOf(const GeoXUrl& urls, const QString& key)
{
    const OrderedJson json = urls.toJson();
    const auto it = json.find(key.toStdString());
    // A key that is absent and a value that is not a string, such as null, both count as having no
    // address.
    if (it == json.end() || !it->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(it->get<std::string>());
}

GeoXUrl withAddress(const GeoXUrl& urls, const QString& key, const QString& address)
{
    OrderedJson json = urls.toJson();
    json[key.toStdString()] = address.toStdString();
    // The other keys keep the values they had in the JSON, and the result is parsed back into a
    // new object; urls itself is unchanged.
    return GeoXUrl::safeFormJson(&json);
}

FileView fileView(const std::optional<FileInfo>& info)
{
    if (!info) {
        return FileView{true, QString()};
    }
    return FileView{false, DisplayFormat::formatFileSize(info->size)};
}

bool showsReset(const QString& current, const std::optional<QString>& defaultAddress)
{
    return defaultAddress && *defaultAddress != current;
}

std::optional<QString> submitted(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

AddressChange addressChange(const QString& shown, const std::optional<QString>& answer)
{
    // Dismissal and an unchanged text come first, so an old address that would fail the URL check
    // gives no error when it is left as it was.
    if (!answer || *answer == shown) {
        return AddressChange::nothing;
    }
    return StringExtension::isUrl(*answer) ? AddressChange::store : AddressChange::invalid;
}

std::optional<QString> updateFailure(const QString& answer)
{
    return answer.isEmpty() ? std::nullopt : std::optional(answer);
}

}  // namespace veskar::ResourcesRules
