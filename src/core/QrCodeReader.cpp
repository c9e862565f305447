/*
 * Reads a QR code from an image file with ZXing and, in readConfigUrl(), accepts its text if it
 * begins like a web or FTP address.
 */
#include "core/QrCodeReader.h"

#include <QImage>
#include <QRegularExpression>

// Has to precede the ZXing header: it makes text() return UTF-8 in a std::string, which
// fromStdString() below expects.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace veskar::QrCodeReader {

std::optional<QString> readFirst(const QString& imagePath)
{
    QImage image;
    if (!image.load(imagePath)) {
        return std::nullopt;
    }
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // The view does not copy the pixels, so the gray image must outlive it. The row length is
    // passed because QImage pads rows to 4 bytes: 30 pixels take 32.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
        static_cast<int>(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) {
        return std::nullopt;
    }
    return QString::fromStdString(result.text());
}

std::optional<QString> readConfigUrl(const QString& imagePath)
{
    static const QRegularExpression isUrl(QStringLiteral("^(http|https|ftp)://"));
    auto text = readFirst(imagePath);
    // The scheme is matched in lower case and at the start of the text.
    if (!text || text->isEmpty() || !isUrl.match(*text).hasMatch()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace veskar::QrCodeReader
