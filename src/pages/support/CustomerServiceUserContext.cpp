/*
 * Gathers what the chat service is told of the user and turns it into an ordered metadata list and
 * a repeatable client identifier. from() copies the records' values into optional fields,
 * buildCommonMetadata() walks them in a fixed order and leaves out what is missing, and clientId()
 * hashes the e-mail with a salt.
 */
#include "pages/support/CustomerServiceUserContext.h"

#include "model/DisplayFormat.h"
#include "pages/support/CustomerService.h"

#include <QCryptographicHash>

namespace veskar {

CustomerServiceUserContext CustomerServiceUserContext::from(const std::optional<SubscribeInfo>& subscribe,
    const std::optional<UserInfo>& user, const QString& version, const QString& build)
{
    CustomerServiceUserContext c;
    if (user) {
        c.userEmail = user->email;
        c.balanceInCents = user->balance;
    }
    c.appVersion = trimmedOrNone(version);
    c.appBuild = trimmedOrNone(build);
    if (subscribe) {
        if (subscribe->hasPlan()) {
            c.planName = subscribe->plan.name;
        }
        // The subscription's own plan id wins over the id in its plan record, and only ids from 1
        // up count. With planId 0 and plan.id 7 the result is 7; with both below 1 it stays unset.
        const qint64 own = subscribe->planId.value_or(0);
        if (own >= 1) {
            c.resolvedPlanId = own;
        } else if (subscribe->plan.id >= 1) {
            c.resolvedPlanId = subscribe->plan.id;
        }
        c.expiresAtEpochSeconds = subscribe->expiredAt;
        c.trafficLimitBytes = subscribe->transferEnable;
        c.trafficUsedBytes = subscribe->u + subscribe->d;
    }
    return c;
}

bool CustomerServiceUserContext::hasEmail() const
{
    return userEmail && !userEmail->trimmed().isEmpty();
}

ChatMetadata CustomerServiceUserContext::buildCommonMetadata() const
{
    ChatMetadata m;
    const auto add = [&m](const char* key, ChatMetadataValue value) {
        m.append({QString::fromLatin1(key), std::move(value)});
    };
    add("platform", platformName);
    if (hasEmail()) {
        add("email", userEmail->trimmed());
    }
    // Balance, expiry and traffic are each sent twice, as the raw integer and as formatted text.
    // Only an unset field is skipped: a balance of 0 is still sent.
    if (balanceInCents) {
        add("balance_cents", *balanceInCents);
        add("balance", DisplayFormat::formatCnyFromCents(*balanceInCents));
    }
    // Trimmed again although from() did so, because the fields are public and can be filled
    // without it.
    const std::optional<QString> version = trimmedOrNone(appVersion.value_or(QString()));
    const std::optional<QString> build = trimmedOrNone(appBuild.value_or(QString()));
    if (version) {
        add("app_version", *version);
    }
    if (build) {
        add("app_build", *build);
    }
    // Needs both parts: version "1.4.0" and build "52" give "1.4.0+52".
    if (version && build) {
        add("app_version_full", *version + QStringLiteral("+") + *build);
    }
    if (const std::optional<QString> plan = trimmedOrNone(planName.value_or(QString()))) {
        add("plan_name", *plan);
    }
    if (resolvedPlanId) {
        add("plan_id", *resolvedPlanId);
    }
    if (expiresAtEpochSeconds) {
        add("expired_at_seconds", *expiresAtEpochSeconds);
        add("expired_at",
            DisplayFormat::formatEpochSeconds(*expiresAtEpochSeconds, DateTimePattern::date).value_or(QString()));
    }
    if (trafficLimitBytes) {
        add("transfer_enable_bytes", *trafficLimitBytes);
        add("transfer_enable", DisplayFormat::formatTrafficGbFromBytes(*trafficLimitBytes));
    }
    if (trafficUsedBytes) {
        add("used_traffic_bytes", *trafficUsedBytes);
        add("used_traffic", DisplayFormat::formatTrafficGbFromBytes(*trafficUsedBytes));
    }
    return m;
}

std::optional<QString> CustomerServiceUserContext::clientId(const QString& salt) const
{
    if (!hasEmail()) {
        return std::nullopt;
    }
    return buildSaltedMd5ClientId(*userEmail, salt);
}

QString buildSaltedMd5ClientId(const QString& email, const QString& salt)
{
    // Outer spaces and capitals in the e-mail do not change the identifier, but another salt,
    // separator or order of the parts would give the same user a new one.
    const QByteArray input = (email.trimmed().toLower() + QStringLiteral(":") + salt).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(input, QCryptographicHash::Md5).toHex());
}

}  // namespace veskar
