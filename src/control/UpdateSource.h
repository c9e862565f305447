#pragma once

#include "model/Json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

namespace veskar {

/// Where the update check finds the release document: the remote configuration's addresses
/// and the document itself. The panel layer implements it.
class UpdateSource {
public:
    /// The remote configuration's release document address and the maker's web page.
    struct Links {
        QString updateUrl;
        QString hostSource;
    };

    virtual ~UpdateSource() = default;
    /// The links of the remote configuration already loaded, without fetching; nothing when
    /// none is loaded.
    virtual std::optional<Links> loadedLinks() const = 0;
    /// Fetches the remote configuration again, for no longer than `timeout`; fails when it
    /// cannot be had.
    virtual QCoro::Task<Links> fetchLinks(std::chrono::milliseconds timeout) = 0;
    /// The release document at the address, its Windows entry merged in; nothing when the
    /// address gives no release document (no answer, or a reply that
    /// `isReleaseDocument` refuses).
    virtual QCoro::Task<std::optional<OrderedJson>> fetchRelease(const QString& url) = 0;
};

}  // namespace veskar
