#pragma once

#include "panel/RemoteConfig.h"

#include <QList>
#include <QSizeF>
#include <QUrl>

#include <optional>

namespace veskar {

/// How a banner image fills its box.
enum class BannerFit { cover, fitWidth, fitHeight, contain };

/// The carousel's rules: which entries count, how an image is fitted, which addresses may be
/// fetched or opened, and how often a tap may open a link.
class BannerRules {
public:
    static constexpr double boxHeight = 184;

    /// The entries with both an image address and a link, in order.
    static QList<Carousel> validItems(const QList<Carousel>& items);
    /// The fit of an image of `image` size in a box of `box` size.
    static BannerFit fitFor(QSizeF image, QSizeF box);
    /// The banner box of a window: its width less the page margins, 184 high.
    static QSizeF boxFor(double windowWidth);
    /// The banner after `index` (wrapping).
    static int nextIndex(int index, int count);
    /// An address that may be fetched or handed to the browser: the web-link rule (http or https
    /// with a host). Anything else (file:, a custom protocol handler) could start a local program.
    static bool isWebAddress(const QUrl& url);
};

/// Holds back taps: a link opens at most once per interval.
class BannerTapGate {
public:
    explicit BannerTapGate(qint64 intervalMs = 2000) : m_intervalMs(intervalMs) { }
    /// Whether a tap at `nowMs` may open its link; records it when it may.
    bool tryOpen(qint64 nowMs);

private:
    qint64 m_intervalMs;
    std::optional<qint64> m_lastMs;
};

}  // namespace veskar
