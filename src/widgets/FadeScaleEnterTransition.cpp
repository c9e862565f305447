/*
 * Turns a linear progress into pairs of opacity and scale, keeping no state between calls. Opacity
 * and scale can run over different stretches of the progress.
 */
#include "widgets/FadeScaleEnterTransition.h"

#include "widgets/Easing.h"

#include <algorithm>

namespace veskar {
namespace {

constexpr double fadePart = 0.3;

double within(double progress, double from, double to)
{
    return std::clamp((progress - from) / (to - from), 0.0, 1.0);
}

}  // namespace

FadeFrame FadeScaleEnterTransition::enter(double progress)
{
    return {within(progress, 0, fadePart), 0.7 + 0.3 * Easing::value(Easing::decelerate, progress)};
}

FadeFrame FadeScaleEnterTransition::fadeThroughOld(double progress)
{
    return {1 - Easing::value(Easing::accelerate, within(progress, 0, fadePart)), 1};
}

FadeFrame FadeScaleEnterTransition::fadeThroughNew(double progress)
{
    // This window opens where the old child's closes, so the two fades follow one another.
    const double t = Easing::value(Easing::decelerate, within(progress, fadePart, 1));
    return {t, 0.92 + 0.08 * t};
}

FadeFrame FadeScaleEnterTransition::fadeScaleNew(double progress)
{
    return {within(progress, 0, fadePart), 0.8 + 0.2 * Easing::value(Easing::decelerate, progress)};
}

FadeFrame FadeScaleEnterTransition::fadeScaleOld(double progress)
{
    return {1 - Easing::value(Easing::accelerate, progress), 1};
}

}  // namespace veskar
