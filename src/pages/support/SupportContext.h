#pragma once

#include "widgets/RichTextView.h"

namespace veskar {

class Scheduler;
class SupportPanel;
class UrlLauncher;

/// What the support screens read and call. The application hands it down; tests fill it with
/// fakes. Everything here outlives the screens.
struct SupportContext {
    SupportPanel& panel;
    /// Opens web links of notices; it refuses anything but http and https.
    UrlLauncher& links;
    /// "Now" for the guards against repeated taps, and the pauses between load attempts.
    Scheduler& scheduler;
    /// Fetches the pictures of notices (http and https only, under a size cap).
    RichTextView::ImageLoader loadImage;
};

}  // namespace veskar
