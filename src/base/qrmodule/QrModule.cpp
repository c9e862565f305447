/*
 * Finds one QR code in a grayscale picture and passes its text to the caller's sink.
 */
#include "base/qrmodule/QrModuleEntry.h"

// Must stand before the include: it makes text() return UTF-8 in a std::string.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

int veskarQrReadFirst(const unsigned char* pixels, int width, int height, int bytesPerLine, VeskarQrTextSink sink,
    void* context)
{
    // Nothing may be thrown across the module's C boundary.
    try {
        const ZXing::ImageView view(pixels, width, height, ZXing::ImageFormat::Lum, bytesPerLine);
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::QRCode);
        const ZXing::Result result = ZXing::ReadBarcode(view, hints);
        if (!result.isValid()) {
            return 0;
        }
        // The sink must copy the bytes, since they die with this string.
        const std::string text = result.text();
        sink(context, text.data(), text.size());
        return 1;
    } catch (...) {
        return -1;
    }
}
