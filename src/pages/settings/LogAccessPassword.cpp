#include "pages/settings/LogAccessPassword.h"

#include "brand/BrandTexts.h"

#include <QCryptographicHash>

namespace veskar {

LogAccessPassword::LogAccessPassword(QByteArray salt, QByteArray sha256Hex)
    : m_salt(std::move(salt)), m_digest(QByteArray::fromHex(sha256Hex))
{ }

LogAccessPassword LogAccessPassword::built()
{
    return LogAccessPassword(QByteArray(brand_texts::kLogPasswordSalt), QByteArray(brand_texts::kLogPasswordSha256));
}

bool LogAccessPassword::matches(const QString& typed) const
{
    if (m_digest.size() != 32) {
        return false;
    }
    const QByteArray salted = m_salt + typed.toUtf8();
    const QByteArray digest = QCryptographicHash::hash(salted, QCryptographicHash::Sha256);
    // Every byte is compared, so the time taken does not tell how much of it was right.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < digest.size(); ++i) {
        difference |= static_cast<unsigned char>(digest[i] ^ m_digest[i]);
    }
    return difference == 0;
}

}  // namespace veskar
