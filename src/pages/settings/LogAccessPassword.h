#pragma once

#include <QByteArray>
#include <QString>

namespace veskar {

/// The check of the log-access password against the salted SHA-256 the build carries: the
/// typed text exactly as typed (no trimming, case counts).
class LogAccessPassword {
public:
    /// salt: the text put before the password; sha256Hex: 64 hex digits of SHA-256(salt + password).
    LogAccessPassword(QByteArray salt, QByteArray sha256Hex);
    /// The build's password.
    static LogAccessPassword built();

    bool matches(const QString& typed) const;

private:
    QByteArray m_salt;
    QByteArray m_digest;
};

}  // namespace veskar
