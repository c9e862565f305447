/*
 * Builds record identifiers from the clock and Qt's global random generator, keeping no state of
 * its own.
 */
#include "control/UniqueIds.h"

#include "platform/Clock.h"

#include <QRandomGenerator>

namespace veskar {

namespace UniqueIds {

QString timeStampedId(const Clock& clock)
{
    QString letters;
    for (int i = 0; i < 8; ++i) {
        letters.append(QChar(u'a' + static_cast<char16_t>(QRandomGenerator::global()->bounded(26))));
    }
    // The clock counts milliseconds, so the digits end in 000 and ids made within one millisecond
    // differ only by their letters.
    return QString::number(clock.nowMs() * 1000) + letters;
}

QString uuidV4()
{
    quint8 bytes[16];
    for (quint8& b : bytes) {
        b = static_cast<quint8>(QRandomGenerator::global()->bounded(256));
    }
    // The high half becomes 4, the version: 0xab turns into 0x4b.
    bytes[6] = static_cast<quint8>((bytes[6] & 0x0f) | 0x40);
    // The top two bits become 10, the variant: 0xff turns into 0xbf.
    bytes[8] = static_cast<quint8>((bytes[8] & 0x3f) | 0x80);
    const QString hex = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), 16).toHex());
    return hex.mid(0, 8) + QLatin1Char('-') + hex.mid(8, 4) + QLatin1Char('-') + hex.mid(12, 4) + QLatin1Char('-') +
        hex.mid(16, 4) + QLatin1Char('-') + hex.mid(20, 12);
}

}  // namespace UniqueIds

}  // namespace veskar
