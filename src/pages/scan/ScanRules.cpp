#include "pages/scan/ScanRules.h"

#include "model/StringExtension.h"

#include <algorithm>

namespace veskar {

namespace {
// The scan window's share of the window width, and its largest side.
constexpr double kWindowShare = 0.67;
constexpr double kLargestSide = 400;
}  // namespace

QRectF ScanRules::scanWindow(const QSizeF& windowSize)
{
    const double side = std::min(windowSize.width() * kWindowShare, kLargestSide);
    const QPointF centre(windowSize.width() / 2, windowSize.height() / 2);
    return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
}

ScanRules::Outcome ScanRules::handleCapture(const QList<Code>& codes)
{
    if (codes.isEmpty()) {
        return {};
    }
    const Code& first = codes.first();
    // The scanner's own kind is not enough: only a web address may become a profile link.
    if (first.isUrl && StringExtension::isUrl(first.text)) {
        return {true, first.text};
    }
    return {true, std::nullopt};
}

bool ScanRules::torchEnabled(Torch torch)
{
    return torch != Torch::unavailable;
}

}  // namespace veskar
