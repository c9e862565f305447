#pragma once

#include "widgets/FadeFrame.h"

namespace veskar {

/// The fade-and-scale frames every animated box of the kit uses, at a linear progress 0..1.
struct FadeScaleEnterTransition {
    /// The entrance: opacity rises linearly over the first 30 %, size grows from 70 % over
    /// the whole progress (decelerating).
    static FadeFrame enter(double progress);
    /// Fade through: the old child fades out over the first 30 % (accelerating).
    static FadeFrame fadeThroughOld(double progress);
    /// Fade through: the new child waits, then fades in and grows from 92 % (decelerating).
    static FadeFrame fadeThroughNew(double progress);
    /// Fade-scale: the new child fades in over the first 30 % and grows from 80 %.
    static FadeFrame fadeScaleNew(double progress);
    /// Fade-scale: the old child fades out (accelerating).
    static FadeFrame fadeScaleOld(double progress);
};

}  // namespace veskar
