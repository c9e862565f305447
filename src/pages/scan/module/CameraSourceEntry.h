#pragma once

// The entry point of the camera module (VeskarCameraScanner), which keeps the multimedia
// library out of the program until the scanner page opens.

#include "base/ModuleExport.h"

namespace veskar {
class ScanFrameSource;
}

extern "C" {
/// A source over the default camera; none when there is no camera. Never throws.
VESKAR_MODULE_EXPORT veskar::ScanFrameSource* veskarCameraSourceCreate();
}

namespace veskar::cameramodule {

inline constexpr char kFileBaseName[] = "VeskarCameraScanner";
inline constexpr char kCreate[] = "veskarCameraSourceCreate";

}  // namespace veskar::cameramodule
