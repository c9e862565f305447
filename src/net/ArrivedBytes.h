#pragma once

#include <QByteArray>
#include <QIODevice>

#include <algorithm>

namespace veskar {

/// Appends to `body` what the device holds now, but no more than one byte past `cap` in all (so
/// a caller sees an answer larger than the cap). Only what has arrived is asked for:
/// QIODevice::read(n) reserves n bytes first, and asking for the whole cap on every read of a
/// network answer reserves hundreds of MiB each time.
inline void takeArrived(QIODevice& device, QByteArray& body, qint64 cap)
{
    body += device.read(std::min(device.bytesAvailable(), cap + 1 - body.size()));
}

}  // namespace veskar
