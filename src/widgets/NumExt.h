#pragma once

#include <QString>

namespace veskar {

struct NumExt {
    /// Two decimals, then trailing zeros and a trailing point removed: 1.50 -> "1.5", 2 -> "2".
    static QString fixed(double value);
};

}  // namespace veskar
