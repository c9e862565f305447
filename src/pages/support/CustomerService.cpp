#include "pages/support/CustomerService.h"

namespace veskar {

namespace {

std::optional<QString> nonBlank(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

}  // namespace

std::optional<QString> ChatraCustomerServiceProvider::resolveId(const RemoteConfig& config) const
{
    return nonBlank(config.chatra);
}

std::optional<QString> CrispCustomerServiceProvider::resolveId(const RemoteConfig& config) const
{
    return nonBlank(config.crisp);
}

std::optional<CustomerServiceEntry> selectCustomerService(const RemoteConfig& config)
{
    static const ChatraCustomerServiceProvider chatra;
    static const CrispCustomerServiceProvider crisp;
    for (const CustomerServiceProvider* provider :
        std::initializer_list<const CustomerServiceProvider*>{&chatra, &crisp}) {
        if (const std::optional<QString> id = provider->resolveId(config)) {
            return CustomerServiceEntry{provider->vendor(), *id};
        }
    }
    return std::nullopt;
}

}  // namespace veskar
