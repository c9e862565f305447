#pragma once

#include "model/Json.h"

#include <QString>

namespace veskar {

/// The WebDAV backup target. The password is held here for the rest of the application but is
/// never part of the JSON form: it lives in the secret store (see DavPassword).
struct DAV {
    QString uri;
    QString user;
    QString password;
    QString fileName = QStringLiteral("backup.zip");

    /// "uri" and "user" are required. A "password" key (written by older versions) is taken as
    /// the password, so that it moves to the secret store at the next save.
    static DAV fromJson(const OrderedJson& object);
    /// "uri", "user", "fileName"; never the password.
    OrderedJson toJson() const;
    /// Diagnostic text without the password.
    QString toString() const;

    bool operator==(const DAV&) const = default;
};

}  // namespace veskar
