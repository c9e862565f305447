#pragma once

#include "widgets/FadeFrame.h"

namespace veskar {

/// The fade-and-scale frames every animated box of the kit uses, at a linear progress 0..1.
namespace FadeScaleEnterTransition {
/// The entrance: opacity rises linearly over the first 30 %, size grows from 70 % over
/// the whole progress (decelerating).
FadeFrame enter(double progress);
/// Fade through: the old child fades out over the first 30 % (accelerating).
FadeFrame fadeThroughOld(double progress);
/// Fade through: the new child waits, then fades in and grows from 92 % (decelerating).
FadeFrame fadeThroughNew(double progress);
/// Fade-scale: the new child fades in over the first 30 % and grows from 80 %.
FadeFrame fadeScaleNew(double progress);
/// Fade-scale: the old child fades out (accelerating).
FadeFrame fadeScaleOld(double progress);
}  // namespace FadeScaleEnterTransition

}  // namespace veskar
