/*
 * Turns typed texts and an optional account into catalogue keys, a connectivity state or a new
 * account, storing and translating nothing, so callers look the keys up and keep the results
 * themselves.
 */
#include "pages/backup/BackupRules.h"

#include "model/StringExtension.h"
#include "panel/AddressPolicy.h"

#include <QUrl>

namespace veskar::BackupRules {

Connectivity connectivity(std::optional<bool> ping)
{
    if (!ping) {
        return Connectivity::testing;
    }
    return *ping ? Connectivity::answered : Connectivity::failed;
}

DavFormErrors validate(const DavForm& form)
{
    // The three checks are independent, so an empty form gets all three keys at once.
    DavFormErrors errors;
    if (form.address.isEmpty() || !StringExtension::isUrl(form.address)) {
        errors.address = QStringLiteral("addressTip");
    }
    if (form.account.isEmpty()) {
        errors.account = QStringLiteral("accountTip");
    }
    if (form.password.isEmpty()) {
        errors.password = QStringLiteral("passwordTip");
    }
    return errors;
}

bool unencrypted(const QString& address)
{
    // Trimmed just for this check, as validate() and bound() take the address as typed. An https
    // address gives false whatever its host.
    const QUrl url(address.trimmed());
    return url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 && !isLoopbackHost(url.host());
}

DAV bound(const DavForm& form)
{
    return DAV{form.address, form.account, form.password, QString::fromLatin1(kDefaultFileName)};
}

DavForm formOf(const std::optional<DAV>& account)
{
    return account ? DavForm{account->uri, account->user, account->password} : DavForm{};
}

std::optional<DAV> withFileName(const std::optional<DAV>& account, const QString& fileName)
{
    if (!account) {
        return std::nullopt;
    }
    // Works on a copy, so the address, user and password carry over and the caller's account stays
    // as it was.
    DAV changed = *account;
    changed.fileName = fileName;
    return changed;
}

QString recoveredKey(const QStringList& skipped)
{
    return skipped.isEmpty() ? QStringLiteral("recoverySuccess") : QStringLiteral("recoverySuccessSomeSkipped");
}

}  // namespace veskar::BackupRules
