/*
 * Works by plain arithmetic and checks on its arguments; the tap gate alone keeps state, the time
 * of the last tap it let through.
 */
#include "pages/dashboard/BannerRules.h"

#include "control/UrlLauncher.h"

#include <algorithm>
#include <cmath>

namespace veskar {

QList<Carousel> BannerRules::validItems(const QList<Carousel>& items)
{
    QList<Carousel> out;
    for (const Carousel& item : items) {
        if (!item.image.isEmpty() && !item.link.isEmpty()) {
            out.append(item);
        }
    }
    return out;
}

BannerFit BannerRules::fitFor(QSizeF image, QSizeF box)
{
    if (image.width() <= 0 || image.height() <= 0 || box.width() <= 0 || box.height() <= 0) {
        return BannerFit::cover;
    }
    const double c = image.width() / image.height();
    const double d = box.width() / box.height();
    // For a box of ratio 2, an image of ratio 2.1 covers, 4 fits the width (above 3), 1 fits the
    // height (1.5 is below 2) and 2.5 is contained.
    if (std::abs(c - d) < 0.2) {
        return BannerFit::cover;
    }
    if (c > 1.5 * d) {
        return BannerFit::fitWidth;
    }
    if (1.5 * c < d) {
        return BannerFit::fitHeight;
    }
    return BannerFit::contain;
}

QSizeF BannerRules::boxFor(double windowWidth)
{
    return {std::max(0.0, windowWidth - 32), boxHeight};
}

int BannerRules::nextIndex(int index, int count)
{
    return count <= 0 ? 0 : (index + 1) % count;
}

bool BannerRules::isWebAddress(const QUrl& url)
{
    return UrlLauncher::isWebLink(url);
}

bool BannerTapGate::tryOpen(qint64 nowMs)
{
    if (m_lastMs && nowMs - *m_lastMs < m_intervalMs) {
        return false;
    }
    // A refused tap leaves the time alone, so with 2000 ms taps at 0, 1500 and 2000 open, wait and
    // open.
    m_lastMs = nowMs;
    return true;
}

}  // namespace veskar
