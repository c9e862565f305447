#pragma once

namespace veskar {

/// The tone an amount or a status is shown in; each screen's rules choose it and the amount
/// rows give it its theme colour.
enum class StatusTone { normal, primary, amber, green, red, muted };

}  // namespace veskar
