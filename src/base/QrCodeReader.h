#pragma once

#include <QString>

class QImage;

#include <optional>

namespace veskar {

class ProgramModule;

/// Reads QR codes (only that symbology) from image files. The decoding is done by a module of
/// the program (VeskarQrReader beside it), loaded the first time a picture is read; without it
/// nothing is read and the reason is logged.
namespace QrCodeReader {

/// The text of the first QR code in the image, or nothing when the file is no image or holds
/// no readable code.
std::optional<QString> readFirst(const QString& imagePath);
/// The same, decoded by the reader module that `module` loads.
std::optional<QString> readFirst(const QString& imagePath, ProgramModule& module);
/// The text of the first QR code in a picture already in memory (a camera frame).
std::optional<QString> readFirst(const QImage& image);
std::optional<QString> readFirst(const QImage& image, ProgramModule& module);

/// The address a profile QR code carries: the text of its first code when it is a web address
/// (`StringExtension::isUrl`). Nothing otherwise (the caller shows
/// `pleaseUploadValidQrcode`).
std::optional<QString> readConfigUrl(const QString& imagePath);

}  // namespace QrCodeReader

}  // namespace veskar
