#pragma once

#include "pages/support/CustomerServiceUserContext.h"

#include <QString>

#include <chrono>
#include <optional>

namespace veskar {

/// The chat pages loaded into the web view from memory. Each loads its vendor's chat script
/// and reports back through the view's bridge: `onLoad` once the chat is there (at the latest
/// `loadFallback` after the script starts, unless the page reported an error first), `onError`
/// with a text when it failed. Every value is written into the script as a JSON literal with `<`, `>`, `&`,
/// U+2028 and U+2029 escaped, so no value (a plan name holding "</script>", say) can end the
/// script or break out of its string.
namespace ChatPages {

/// How long a page waits for its vendor's script before it reports the chat loaded anyway.
inline constexpr std::chrono::milliseconds kLoadFallback{8000};

/// A value as a literal inside a script element.
QString scriptLiteral(const QString& text);

QString buildCrispWebHtml(const QString& email, const QString& nickname, const ChatMetadata& metadata,
    const std::optional<QString>& tokenId, const QString& websiteId, const QString& scriptUrl,
    std::chrono::milliseconds loadFallback = kLoadFallback);

QString buildChatraWebHtml(const QString& chatraId, const std::optional<QString>& clientId,
    const ChatMetadata& metadata, const QString& scriptUrl, std::chrono::milliseconds loadFallback = kLoadFallback);

}  // namespace ChatPages

}  // namespace veskar
