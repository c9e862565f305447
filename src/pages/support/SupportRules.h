#pragma once

#include <QString>

namespace veskar {

/// What the support screens share: how a load's outcome is shown.
namespace SupportRules {

/// What a loading page's body shows, in this order of precedence.
enum class Body { loading, error, empty, list };
Body body(bool loading, bool failed, bool empty);
/// The question put to the user when the chat asks for devices ("camera", "microphone",
/// "camera, microphone" or "notifications"), naming them in the user's language; an
/// unknown request is named as it came.
QString permissionQuestion(const QString& resources);

}  // namespace SupportRules

}  // namespace veskar
