#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace veskar {

/// The QR code of a text as a black-on-white picture of `side` pixels with a quiet zone, or
/// none when the text does not fit any QR code (or the QR library is missing). The library is
/// opened on first use, so the program does not map it until a QR code is shown.
std::optional<QImage> qrCodeImage(const QString& text, int side);

}  // namespace veskar
