#pragma once

#include "panel/SubscribeInfo.h"
#include "panel/UserInfo.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <variant>

namespace veskar {

/// The facts the chat service is told about the user, in the order they are sent; a value is
/// a text or an integer.
using ChatMetadataValue = std::variant<QString, qint64>;
using ChatMetadata = QList<QPair<QString, ChatMetadataValue>>;

/// Who is writing to customer service: the account's e-mail and balance, the plan, expiry and
/// traffic of the subscription, and the application's version.
struct CustomerServiceUserContext {
    QString platformName = QStringLiteral("Windows");
    std::optional<QString> userEmail;
    std::optional<qint64> balanceInCents;
    std::optional<QString> appVersion;
    std::optional<QString> appBuild;
    std::optional<QString> planName;
    std::optional<qint64> resolvedPlanId;
    std::optional<qint64> expiresAtEpochSeconds;
    std::optional<qint64> trafficLimitBytes;
    std::optional<qint64> trafficUsedBytes;

    /// Each record may be absent; a blank version or build counts as none.
    static CustomerServiceUserContext from(const std::optional<SubscribeInfo>& subscribe,
        const std::optional<UserInfo>& user, const QString& version, const QString& build);

    /// An e-mail that is not blank.
    bool hasEmail() const;
    /// The facts present, in their fixed order.
    ChatMetadata buildCommonMetadata() const;
    /// The identifier the chat service knows the user by; none without an e-mail.
    std::optional<QString> clientId(const QString& salt) const;

    bool operator==(const CustomerServiceUserContext&) const = default;
};

/// The MD5 of the trimmed, lower-cased e-mail, ":" and the salt, as 32 lower-case hex digits.
QString buildSaltedMd5ClientId(const QString& email, const QString& salt);

}  // namespace veskar
