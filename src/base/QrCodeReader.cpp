/*
 * Decodes QR codes through a module loaded on demand. The overloads of readFirst all end in the
 * one that takes a picture and a module: those with a path load the image first, and those without
 * a module use the shared one. Failures come back as nothing, and readConfigUrl narrows the result
 * to web addresses.
 */
#include "base/QrCodeReader.h"

#include "base/BaseLogging.h"
#include "base/ProgramModule.h"
#include "base/qrmodule/QrModuleEntry.h"
#include "model/StringExtension.h"

#include <QDebug>
#include <QImage>

namespace veskar::QrCodeReader {

namespace {

// The module calls this while its read function runs; context is the address of the optional that
// readFirst returns.
void takeQrText(void* context, const char* text, std::size_t size)
{
    *static_cast<std::optional<QString>*>(context) = QString::fromUtf8(text, qsizetype(size));
}

// Made on the first call and kept, so later pictures reuse the library once it is loaded.
ProgramModule& qrReaderBesideProgram()
{
    static ProgramModule module{QLatin1String(qrmodule::kFileBaseName)};
    return module;
}

}  // namespace

std::optional<QString> readFirst(const QString& imagePath)
{
    return readFirst(imagePath, qrReaderBesideProgram());
}

std::optional<QString> readFirst(const QString& imagePath, ProgramModule& module)
{
    QImage image;
    if (!image.load(imagePath)) {
        return std::nullopt;
    }
    return readFirst(image, module);
}

std::optional<QString> readFirst(const QImage& image)
{
    return readFirst(image, qrReaderBesideProgram());
}

std::optional<QString> readFirst(const QImage& image, ProgramModule& module)
{
    // Checked before the module is touched, so an empty picture does not load it.
    if (image.isNull()) {
        return std::nullopt;
    }
    using ReadFirst = decltype(&veskarQrReadFirst);
    ReadFirst read = nullptr;
    try {
        read = module.function<ReadFirst>(qrmodule::kReadFirst);
    } catch (const NativeLibraryError& e) {
        qCWarning(lcBase).noquote()
            << QStringLiteral("The QR code reader component is missing: %1").arg(QString::fromLocal8Bit(e.what()));
        return std::nullopt;
    }
    // The module expects one byte per pixel. QImage pads rows to a multiple of 4 bytes, so a width
    // of 5 gives 8 bytes per line, which is why that length is passed too.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    std::optional<QString> text;
    // Only a negative result is logged; 0 means no code was found and leaves text empty.
    if (read(gray.constBits(), gray.width(), gray.height(), static_cast<int>(gray.bytesPerLine()), &takeQrText, &text) <
        0) {
        qCWarning(lcBase).noquote() << QStringLiteral("The QR code reader could not read a picture");
    }
    return text;
}

std::optional<QString> readConfigUrl(const QString& imagePath)
{
    auto text = readFirst(imagePath);
    if (!text || text->isEmpty() || !StringExtension::isUrl(*text)) {
        return std::nullopt;
    }
    return text;
}

}  // namespace veskar::QrCodeReader
