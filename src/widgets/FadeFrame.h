#pragma once

namespace veskar {

/// Opacity and scale of an animated child at one moment.
struct FadeFrame {
    double opacity;
    double scale;
    bool operator==(const FadeFrame&) const = default;
};

}  // namespace veskar
