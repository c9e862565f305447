#pragma once

#include "panel/PanelJson.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace veskar {

class HttpClient;

/// Reads the application's release document: a plain request (not through the panel's
/// gateway) to the configured update address, with the document's Windows entry merged in.
class ReleaseClient {
public:
    struct Settings {
        std::chrono::milliseconds connectTimeout{30000};
        std::chrono::milliseconds sendTimeout{30000};
        std::chrono::milliseconds receiveTimeout{35000};
    };

    explicit ReleaseClient(Settings settings);
    ReleaseClient();
    ~ReleaseClient();
    ReleaseClient(const ReleaseClient&) = delete;
    ReleaseClient& operator=(const ReleaseClient&) = delete;

    /// The release at the address; none on any failure, including a reply that names no
    /// release (a page, an error document). Plain http only on loopback, redirects included.
    QCoro::Task<std::optional<Json>> fetch(QString url);
    /// "version", "tag_name", "body" and "download_url" of the document, the Windows entry's
    /// values winning.
    static Json extractPlatformSpecificUpdateInfo(const Json& object);
    /// Ends the request in flight now with a cancel failure (its caller resumes before this
    /// returns), for the owner going away.
    void cancelAll();

private:
    Settings m_settings;
    /// Made with the first request.
    std::unique_ptr<HttpClient> m_client;
};

}  // namespace veskar
