#pragma once

#include "model/GeoXUrl.h"
#include "model/Profile.h"

#include <QList>
#include <QString>

#include <optional>

namespace veskar {

/// What the geo-data page decides: its rows, their addresses and file texts, the address
/// dialog's reset and submit, and how an address change and an update end.
namespace ResourcesRules {

/// One geo-data file: the row's title and the type the core is sent, the address key and the
/// file's name in the home folder.
struct GeoItem {
    QString label;
    QString key;
    QString fileName;
    bool operator==(const GeoItem&) const = default;
};

/// The four files, in the page's order.
const QList<GeoItem>& items();
/// The row's address in the patch's addresses; none when it has no such key.
std::optional<QString> addressOf(const GeoXUrl& urls, const QString& key);
/// The addresses with only this key's replaced.
GeoXUrl withAddress(const GeoXUrl& urls, const QString& key, const QString& address);

/// The line of file information: the size and age, or that there is no file.
struct FileView {
    bool missing = false;
    QString size;  // empty when missing
    bool operator==(const FileView&) const = default;
};
FileView fileView(const std::optional<FileInfo>& info);

/// The address dialog's reset shows only when a default exists and differs from the address
/// the dialog opened with.
bool showsReset(const QString& current, const std::optional<QString>& defaultAddress);
/// What a submit closes the dialog with: the text as typed; none (the dialog stays) when empty.
std::optional<QString> submitted(const QString& text);

enum class AddressChange { nothing, invalid, store };
/// What the dialog's answer leads to: nothing when dismissed or unchanged, "Invalid url" when it
/// is not an address, else the new address is stored.
AddressChange addressChange(const QString& shown, const std::optional<QString>& answer);
/// The text of an address that is not an address.
inline constexpr char kInvalidUrl[] = "Invalid url";

/// The failure text of the core's answer to an update, none when it succeeded (empty answer).
std::optional<QString> updateFailure(const QString& answer);

}  // namespace ResourcesRules

}  // namespace veskar
