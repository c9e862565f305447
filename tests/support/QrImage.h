#pragma once

#include <QImage>
#include <QString>

#include <qrencode.h>

namespace veskar {

/// Draws a QR code of `text` (8 pixels a module, the standard quiet zone) into a PNG file at
/// `path`; true when it was written. Tests that read codes make their images this way.
inline bool writeQrImage(const QString& path, const QByteArray& text)
{
    QRcode* code = QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code) {
        return false;
    }
    const int scale = 8;
    const int quiet = 4;
    const int side = (code->width + 2 * quiet) * scale;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            if (code->data[y * code->width + x] & 1) {
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx) {
                        image.setPixel((x + quiet) * scale + dx, (y + quiet) * scale + dy, 0);
                    }
                }
            }
        }
    }
    QRcode_free(code);
    return image.save(path);
}

}  // namespace veskar
