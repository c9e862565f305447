#pragma once

#include "panel/PanelJson.h"

#include <QStringList>

namespace veskar {

/// The panel's guest configuration, as far as registration reads it.
struct GuestConfig {
    bool emailCodeRequired = false;
    bool inviteRequired = false;
    /// Allowed address endings, each beginning with "@"; the first is chosen at first.
    QStringList suffixes;

    /// Only the number 1 switches a requirement on (true or the text "1" do not). Endings:
    /// every element as text, a missing one as the empty text, empty ones dropped, "@" put in
    /// front where it is missing; anything but a list gives none. Never fails.
    static GuestConfig fromJson(const Json& config);

    bool operator==(const GuestConfig&) const = default;
};

}  // namespace veskar
