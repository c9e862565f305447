#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace veskar {

class Preferences;
class SecretStore;

/// The account the sign-in screens keep for the next start: the e-mail address and password
/// in the secret store (never in the preference file), the "autoLogin" and "rememberAccount"
/// switches in the preference store. An empty address or password is kept as no entry.
class SavedCredentials {
public:
    struct Stored {
        QString email;
        QString password;
        bool autoLogin = false;
        bool rememberAccount = false;
        bool operator==(const Stored&) const = default;
    };
    /// What the sign-in form shows of them when it opens.
    struct Fill {
        QString email;
        QString password;
        bool remember = false;
        bool autoLogin = false;
        bool operator==(const Fill&) const = default;
    };

    SavedCredentials(SecretStore& secrets, Preferences& preferences);

    /// What a successful sign-in keeps, by the form's two boxes: the address and password for
    /// automatic sign-in (which wins over "Remember me"), the address alone for "Remember me",
    /// nothing otherwise.
    static Stored afterLogin(const QString& email, const QString& password, bool remember, bool autoLogin);
    /// What a registration keeps: the address and password, with "Remember me".
    static Stored afterRegistration(const QString& email, const QString& password);
    /// The boxes follow the stored switches only when an address is stored; the password is
    /// filled in only under one of them.
    static Fill fillFor(const Stored& stored);

    /// Absent entries read as empty or false. Throws when a store cannot be read.
    QCoro::Task<Stored> load();
    /// Writes the address, the password, then the two switches, each after the previous one;
    /// throws at the first that fails, leaving the later ones as they were.
    QCoro::Task<void> save(const Stored& stored);
    /// Drops the kept password (a changed one no longer signs in); the address and the
    /// switches stay.
    QCoro::Task<void> forgetPassword();

private:
    QCoro::Task<void> writeSecret(const QString& name, const QString& value);

    SecretStore& m_secrets;
    Preferences& m_preferences;
};

}  // namespace veskar
