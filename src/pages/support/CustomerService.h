#pragma once

#include "panel/RemoteConfig.h"

#include <QString>

#include <optional>

namespace veskar {

/// The chat services the customer-service page can show, in the order they are asked.
enum class CustomerServiceVendorType { chatra, crisp };

/// The chat service an installation uses, with its site identifier (trimmed, not empty).
struct CustomerServiceEntry {
    CustomerServiceVendorType vendor = CustomerServiceVendorType::chatra;
    QString serviceId;
    bool operator==(const CustomerServiceEntry&) const = default;
};

/// One chat service as the page sees it: which it is, and its identifier in the remote
/// configuration (none when absent or blank).
class CustomerServiceProvider {
public:
    virtual ~CustomerServiceProvider() = default;
    virtual CustomerServiceVendorType vendor() const = 0;
    virtual std::optional<QString> resolveId(const RemoteConfig& config) const = 0;
};

class ChatraCustomerServiceProvider final : public CustomerServiceProvider {
public:
    CustomerServiceVendorType vendor() const override { return CustomerServiceVendorType::chatra; }
    std::optional<QString> resolveId(const RemoteConfig& config) const override;
};

class CrispCustomerServiceProvider final : public CustomerServiceProvider {
public:
    CustomerServiceVendorType vendor() const override { return CustomerServiceVendorType::crisp; }
    std::optional<QString> resolveId(const RemoteConfig& config) const override;
};

/// The text trimmed, or none when nothing is left.
std::optional<QString> trimmedOrNone(const QString& text);

/// The first service, Chatra before Crisp, that the configuration names; none when neither.
std::optional<CustomerServiceEntry> selectCustomerService(const RemoteConfig& config);

}  // namespace veskar
