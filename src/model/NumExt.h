#pragma once

#include <QString>

namespace veskar {

namespace NumExt {
/// Two decimals, then trailing zeros and a trailing point removed: 1.50 -> "1.5", 2 -> "2".
QString fixed(double value);
}  // namespace NumExt

}  // namespace veskar
