#pragma once

#include <QString>

namespace veskar {

/// What the support screens share: how a load's outcome is shown.
namespace SupportRules {

/// What a loading page's body shows, in this order of precedence.
enum class Body { loading, error, empty, list };
Body body(bool loading, bool failed, bool empty);

}  // namespace SupportRules

}  // namespace veskar
