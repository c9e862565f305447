#pragma once

#include "panel/PanelJson.h"

namespace veskar {

/// The panel's answer to a sign-in or a registration.
struct AuthAnswer {
    /// The session token the panel issued (`auth_data`); empty when it sent none.
    QString authData;

    /// Reads the reply's `data`; a token that is not a text counts as none. Never fails.
    static AuthAnswer fromJson(const Json& data);

    bool operator==(const AuthAnswer&) const = default;
};

}  // namespace veskar
