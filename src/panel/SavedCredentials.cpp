/*
 * Carries the sign-in data between the form and two stores. After a sign-in or a registration a
 * static rule builds a Stored value, which save() writes; load() reads it back, and fillFor()
 * turns it into what the form shows. Secrets are awaited one after the other, while the switches
 * are read and written synchronously.
 */
#include "panel/SavedCredentials.h"

#include "control/Preferences.h"
#include "panel/ApiService.h"
#include "platform/SecretStore.h"

#include <stdexcept>

namespace veskar {
namespace {

const QString kEmail = QStringLiteral("email");
const QString kPassword = QStringLiteral("password");
const QString kAutoLogin = QStringLiteral("autoLogin");
const QString kRememberAccount = QStringLiteral("rememberAccount");

void setBool(Preferences& preferences, const QString& name, bool value)
{
    // A refused write becomes an exception, so save() fails instead of ending as if the switch had
    // been kept.
    if (!preferences.setBool(name, value))
        throw std::runtime_error("the preference store could not be written");
}

}  // namespace

SavedCredentials::SavedCredentials(SecretStore& secrets, Preferences& preferences)
    : m_secrets(secrets), m_preferences(preferences)
{ }

SavedCredentials::Stored SavedCredentials::afterLogin(const QString& email, const QString& password, bool remember,
    bool autoLogin)
{
    // Tested first, so with both boxes ticked the password is kept and rememberAccount is stored
    // as false.
    if (autoLogin)
        return {email, password, true, false};
    if (remember)
        return {email, QString(), false, true};
    return {};
}

SavedCredentials::Stored SavedCredentials::afterRegistration(const QString& email, const QString& password)
{
    return {email, password, false, true};
}

SavedCredentials::Fill SavedCredentials::fillFor(const Stored& stored)
{
    Fill fill;
    if (!stored.email.isEmpty()) {
        fill.email = stored.email;
        fill.autoLogin = stored.autoLogin;
        // At most one box comes out ticked, even when both switches are stored as true.
        fill.remember = !stored.autoLogin && stored.rememberAccount;
    }
    if (!stored.password.isEmpty() && (stored.autoLogin || stored.rememberAccount))
        fill.password = stored.password;
    return fill;
}

QCoro::Task<SavedCredentials::Stored> SavedCredentials::load()
{
    Stored stored;
    stored.autoLogin = m_preferences.getBool(kAutoLogin).value_or(false);
    stored.rememberAccount = m_preferences.getBool(kRememberAccount).value_or(false);
    const QString emailKey = preferenceKey(kEmail);
    const QString passwordKey = preferenceKey(kPassword);
    stored.email = (co_await m_secrets.read(emailKey)).value_or(QString());
    stored.password = (co_await m_secrets.read(passwordKey)).value_or(QString());
    co_return stored;
}

QCoro::Task<void> SavedCredentials::save(const Stored& stored)
{
    // Copied before the first co_await, because the caller's object may be gone by the time the
    // coroutine resumes.
    const Stored copy = stored;
    co_await writeSecret(kEmail, copy.email);
    co_await writeSecret(kPassword, copy.password);
    setBool(m_preferences, kAutoLogin, copy.autoLogin);
    setBool(m_preferences, kRememberAccount, copy.rememberAccount);
}

QCoro::Task<void> SavedCredentials::forgetPassword()
{
    co_await writeSecret(kPassword, QString());
}

QCoro::Task<void> SavedCredentials::writeSecret(const QString& name, const QString& value)
{
    const QString key = preferenceKey(name);
    const QString secret = value;
    // An empty value removes the entry, which is how forgetPassword() drops the password.
    if (secret.isEmpty())
        co_await m_secrets.remove(key);
    else
        co_await m_secrets.write(key, secret);
}

}  // namespace veskar
