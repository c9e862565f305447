/*
 * Turns a decoded sign-in reply into the token it carries, leaving the token empty when none is
 * usable.
 */
#include "panel/AuthAnswer.h"

namespace veskar {

AuthAnswer AuthAnswer::fromJson(const Json& data)
{
    AuthAnswer answer;
    if (!data.is_object()) {
        return answer;
    }
    if (const Json* token = json::field(data, "auth_data"); token && token->is_string()) {
        answer.authData = json::qstr(token->get<std::string>());
    }
    return answer;
}

}  // namespace veskar
