#pragma once

// The entry point of the QR reader module (VeskarQrReader), which keeps the barcode library
// out of the program until a picture is read. Plain C types only, so the program and the module
// agree on nothing but this declaration.

#include "base/ModuleExport.h"

#include <cstddef>

extern "C" {

/// Receives the text of a code as UTF-8 bytes (not terminated).
typedef void (*VeskarQrTextSink)(void* context, const char* text, std::size_t size);

/// Looks for a QR code (only that symbology) in an 8-bit grayscale image of `height` rows of
/// `bytesPerLine` bytes. Gives the first code's text to `sink` and returns 1 when there is
/// one; returns 0 when there is none and -1 when the image could not be read. Never throws.
VESKAR_MODULE_EXPORT int veskarQrReadFirst(const unsigned char* pixels, int width, int height, int bytesPerLine,
    VeskarQrTextSink sink, void* context);
}

namespace veskar::qrmodule {

inline constexpr char kFileBaseName[] = "VeskarQrReader";
inline constexpr char kReadFirst[] = "veskarQrReadFirst";

}  // namespace veskar::qrmodule
