#pragma once

#include <QString>

namespace veskar {

/// What the support screens share.
namespace SupportRules {

/// The question put to the user when the chat asks for devices ("camera", "microphone",
/// "camera, microphone" or "notifications"), naming them in the user's language; an
/// unknown request is named as it came.
QString permissionQuestion(const QString& resources);

}  // namespace SupportRules

}  // namespace veskar
