#pragma once

#include "panel/PanelJson.h"

namespace veskar {

/// The panel's answer to paying an order with a method.
struct PaymentResult {
    enum class Next {
        /// Paid already (by balance or a method that settles at once).
        paid,
        /// `data` is the content of a QR code to scan.
        qrCode,
        /// `data` is the address of the payment page.
        address,
    };

    /// The reply's `type`: an integer, or the whole number its text reads as; 1 otherwise.
    qint64 type = 1;
    /// The reply's `data` as text; empty when absent.
    QString data;

    /// Reads the whole reply (`type` and `data` sit beside each other); never fails.
    static PaymentResult fromReply(const Json& reply);
    Next next() const;

    bool operator==(const PaymentResult&) const = default;
};

}  // namespace veskar
