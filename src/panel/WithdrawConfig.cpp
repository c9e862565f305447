/*
 * Reads the withdrawal methods, turning each list element into text and dropping the blank ones.
 */
#include "panel/WithdrawConfig.h"

namespace veskar {

WithdrawConfig WithdrawConfig::fromJson(const Json& object)
{
    constexpr std::string_view key = "withdraw_methods";
    json::memberObject(object, "data");
    const Json* methods = json::field(object, key);
    // A missing key fails like a wrong type; only a list that is present may mean that withdrawals
    // are off.
    if (!methods) {
        json::memberIsNot(key, "a list");
    }
    WithdrawConfig config;
    for (const Json& method : json::memberList(*methods, key)) {
        const QString text = json::textForm(method);
        if (!text.trimmed().isEmpty()) {
            config.methods.append(text);
        }
    }
    return config;
}

}  // namespace veskar
