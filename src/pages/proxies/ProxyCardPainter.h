#pragma once

#include "model/Enums.h"
#include "pages/proxies/ProxiesRules.h"

#include <QRectF>
#include <QString>

class QPainter;

namespace veskar {

class Theme;

/// Draws proxy cards: the grid of a group paints only the cards in sight, each from these
/// values, instead of keeping a widget per node.
class ProxyCardPainter {
public:
    struct Card {
        QString name;
        /// The node's type, or for expand cards the description line.
        QString detail;
        ProxyCardType cardType = ProxyCardType::expand;
        ProxiesRules::DelayDisplay delay;
        /// The group's effective choice is this node.
        bool selected = false;
        /// The user's fixed choice in a group whose member the core picks.
        bool pinned = false;
        bool hovered = false;
        bool pressed = false;
        /// The card the keyboard is on while the grid has the focus.
        bool focused = false;
        /// The layout's direction: right to left, the card is the mirror image of itself (the
        /// name and type at the right, the delay at the left).
        Qt::LayoutDirection direction = Qt::LeftToRight;
        /// The angle of a running test's progress arc, in degrees.
        int spinnerAngle = 0;
    };

    /// Line heights of the card's text styles in this theme.
    struct Lines {
        double bodyMedium = 0;
        double bodySmall = 0;
        double labelSmall = 0;
    };
    static Lines lines(const Theme& theme);
    static double cellHeight(const Theme& theme, ProxyCardType type);

    static void paint(QPainter& painter, const QRectF& rect, const Theme& theme, const Card& card);

    /// Where the delay element lies in a card's rectangle (a press there tests the node again).
    static QRectF delayRect(const QRectF& rect, const Theme& theme, ProxyCardType type, Qt::LayoutDirection direction);
    /// Where the type text lies, and whether it is cut at the card's width (its tooltip shows).
    static QRectF detailRect(const QRectF& rect, const Theme& theme, ProxyCardType type, Qt::LayoutDirection direction);
    static bool detailIsCut(const QRectF& rect, const Theme& theme, const Card& card);

    /// The amber colour of slow nodes.
    static constexpr unsigned kSlowColor = 0xFFC57F0A;

private:
    // The same, from line heights already measured (a paint measures them once for all three),
    // for a card read left to right; `mirrored` turns such a place round for the card's direction.
    static QRectF delayRectIn(const QRectF& rect, const Lines& lines, ProxyCardType type);
    static QRectF detailRectIn(const QRectF& rect, const Lines& lines, ProxyCardType type);
    static QRectF mirrored(const QRectF& rect, const QRectF& place, Qt::LayoutDirection direction);
};

}  // namespace veskar
