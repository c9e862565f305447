#pragma once

#include <QUrl>

namespace veskar {

/// Opens an address with the system's handler (the browser for web links).
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    /// False when the system could not open it.
    virtual bool launch(const QUrl& url) = 0;

    /// Whether the address may be handed to the system: http or https with a host. Links come
    /// from the panel, the remote configuration and profiles, and any other scheme could start
    /// a local program or open a file.
    static bool isWebLink(const QUrl& url)
    {
        const QString scheme = url.scheme().toLower();
        return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
            !url.host().isEmpty();
    }
};

}  // namespace veskar
