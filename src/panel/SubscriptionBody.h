#pragma once

#include "panel/HttpTypes.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace veskar::SubscriptionBody {

/// The longest error text taken from a refused download's body, in UTF-16 code units.
inline constexpr int kErrorTextLimit = 200;

/// The panel's error text in a refused download's body: from an object's "message", "msg" or
/// "error" (or the same inside its "data" object), or a text body cut to the limit. None for
/// raw bytes and anything else.
std::optional<QString> errorMessage(const ResponseData& body);
/// The profile text of a download: raw bytes as they are, a text as the bytes it came in (so
/// malformed UTF-8 reaches the profile's check), or the subscription text found in a JSON
/// value; none when there is none.
std::optional<QByteArray> contentBytes(const ResponseData& body);
/// The subscription text in a JSON value: a text itself; the first non-empty one in a list; in
/// an object the members "yaml", "content", "text", "config", "data" first, then every member.
std::optional<QString> findText(const Json& value);
/// The first `limit` code units of the text, one fewer when the cut would split a surrogate
/// pair, so no half of a character is left.
QString cutWhole(const QString& text, int limit);

}  // namespace veskar::SubscriptionBody
