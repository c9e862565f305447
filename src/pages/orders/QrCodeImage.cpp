/*
 * Turns a text into a QR picture with libqrencode, which is loaded at run time. qrFunctions()
 * finds the library's two entry points once, and qrCodeImage() encodes the text, paints the
 * modules and frees the symbol.
 */
#include "pages/orders/QrCodeImage.h"

#include "platform/NativeLibrary.h"

#include <QPainter>

#include <qrencode.h>

namespace veskar {

namespace {

using EncodeData = QRcode* (*)(int size, const unsigned char* data, int version, QRecLevel level);
using Free = void (*)(QRcode* code);

struct QrFunctions {
    EncodeData encode = nullptr;
    Free release = nullptr;
};

// The static is initialised once, so a NativeLibraryError is remembered too: later calls return
// null without trying again. The library object is itself static, which keeps it loaded while the
// function pointers are in use.
const QrFunctions* qrFunctions()
{
    static const std::optional<QrFunctions> functions = []() -> std::optional<QrFunctions> {
        try {
            static NativeLibrary library(QStringLiteral("libqrencode.so.4"));
            return QrFunctions{library.function<EncodeData>("QRcode_encodeData"),
                library.function<Free>("QRcode_free")};
        } catch (const NativeLibraryError&) {
            return std::nullopt;
        }
    }();
    return functions ? &*functions : nullptr;
}

}  // namespace

std::optional<QImage> qrCodeImage(const QString& text, int side)
{
    const QrFunctions* qr = qrFunctions();
    const QByteArray bytes = text.toUtf8();
    if (!qr || bytes.isEmpty()) {
        return std::nullopt;
    }
    // Version 0: the smallest version that holds the data; none holds too much.
    QRcode* code = qr->encode(static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()),
        0, QR_ECLEVEL_M);
    if (!code) {
        return std::nullopt;
    }
    // Two white modules on each side: a symbol 21 wide gives 25 modules, and a side of 400 gives a
    // unit of 16, so the first module starts at 32.
    constexpr int quiet = 2;
    const int modules = code->width + 2 * quiet;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        const double unit = double(side) / modules;
        for (int y = 0; y < code->width; ++y) {
            for (int x = 0; x < code->width; ++x) {
                // libqrencode keeps one byte per module, row by row; its lowest bit means black.
                if (code->data[y * code->width + x] & 1) {
                    painter.fillRect(QRectF((x + quiet) * unit, (y + quiet) * unit, unit, unit), Qt::black);
                }
            }
        }
    }
    // The symbol belongs to the library and goes back through its own function. Nothing returns
    // between the null check and this line.
    qr->release(code);
    return image;
}

}  // namespace veskar
