#pragma once

namespace veskar {

class Scheduler;
class ScreenServices;
class SupportPanel;

/// What the support screens read and call. The application hands it down; tests fill it with
/// fakes. Everything here outlives the screens.
struct SupportContext {
    /// The links and pictures of notices among them, and "now" for the guards against repeated
    /// taps.
    ScreenServices& services;
    SupportPanel& panel;
    /// The pauses between load attempts.
    Scheduler& scheduler;
};

}  // namespace veskar
