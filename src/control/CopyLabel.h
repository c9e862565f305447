#pragma once

#include <QString>

namespace veskar {

/// The label of a copy whose name is taken.
namespace CopyLabel {

/// A label for a copy that clashes: a trailing "(n)" becomes "(n+1)", otherwise "(1)" is
/// appended.
QString forCopy(const QString& label);

}  // namespace CopyLabel

}  // namespace veskar
