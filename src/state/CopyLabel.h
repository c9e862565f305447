#pragma once

#include <QString>

namespace veskar {

/// The label of a copy whose name is taken.
namespace Other {

/// A label for a copy that clashes: a trailing "(n)" becomes "(n+1)", otherwise "(1)" is
/// appended.
QString getOverwriteLabel(const QString& label);

}  // namespace Other

}  // namespace veskar
