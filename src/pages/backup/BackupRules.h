#pragma once

#include "model/Dav.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace veskar {

/// What the backup and recovery page and its WebDAV dialog decide. Texts are catalogue keys.
namespace BackupRules {

/// The backup file name a bound account starts with, and the file row's reset value.
inline constexpr char kDefaultFileName[] = "backup.zip";

/// The connectivity indicator: the test still running, answered, or failed.
enum class Connectivity { testing, answered, failed };
Connectivity connectivity(std::optional<bool> ping);

/// The three fields of the WebDAV dialog, as typed.
struct DavForm {
    QString address;
    QString account;
    QString password;
};

/// The messages under the fields after a save; none: the field passes.
struct DavFormErrors {
    std::optional<QString> address;
    std::optional<QString> account;
    std::optional<QString> password;
    bool valid() const { return !address && !account && !password; }
    bool operator==(const DavFormErrors&) const = default;
};
DavFormErrors validate(const DavForm& form);
/// Whether the address is plain http to a server other than this computer.
bool unencrypted(const QString& address);
/// The account a valid form binds: the texts exactly as typed and the default file name.
DAV bound(const DavForm& form);
/// The form a dialog opens with: the account's texts, or empty ones.
DavForm formOf(const std::optional<DAV>& account);
/// The account with another file name, exactly as typed; none stays none.
std::optional<DAV> withFileName(const std::optional<DAV>& account, const QString& fileName);
/// What a finished restore says: plain success, or that some entries (the given log lines)
/// were skipped.
QString recoveredKey(const QStringList& skipped);

}  // namespace BackupRules

}  // namespace veskar
