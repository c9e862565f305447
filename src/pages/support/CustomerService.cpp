/*
 * Picks the chat service of an installation: each provider reads its own field of the remote
 * configuration, and the first with an identifier left after trimming wins.
 */
#include "pages/support/CustomerService.h"

namespace veskar {

std::optional<QString> trimmedOrNone(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

std::optional<QString> ChatraCustomerServiceProvider::resolveId(const RemoteConfig& config) const
{
    return trimmedOrNone(config.chatra);
}

std::optional<QString> CrispCustomerServiceProvider::resolveId(const RemoteConfig& config) const
{
    return trimmedOrNone(config.crisp);
}

std::optional<CustomerServiceEntry> selectCustomerService(const RemoteConfig& config)
{
    static const ChatraCustomerServiceProvider chatra;
    static const CrispCustomerServiceProvider crisp;
    // The list's order is the precedence: with both identifiers set Crisp is not asked, while a
    // Chatra value of only spaces yields none and lets Crisp through.
    for (const CustomerServiceProvider* provider :
        std::initializer_list<const CustomerServiceProvider*>{&chatra, &crisp}) {
        if (const std::optional<QString> id = provider->resolveId(config)) {
            return CustomerServiceEntry{provider->vendor(), *id};
        }
    }
    return std::nullopt;
}

}  // namespace veskar
