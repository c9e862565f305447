#pragma once

#include "model/Json.h"

#include <optional>

namespace veskar {

/// Window geometry in logical pixels; no position lets the window be centred.
struct WindowProps {
    double width = 900;
    double height = 600;
    std::optional<double> top;
    std::optional<double> left;

    /// Null yields the defaults.
    static WindowProps fromJson(const OrderedJson& object);
    /// Width and height are written with a fraction part (900.0).
    OrderedJson toJson() const;

    bool operator==(const WindowProps&) const = default;
};

}  // namespace veskar
