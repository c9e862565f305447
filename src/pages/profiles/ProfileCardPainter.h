#pragma once

#include "pages/profiles/ProfilesRules.h"

#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace veskar {

class Theme;

/// Draws profile cards: the profiles list paints only the cards in sight, each from these
/// values, instead of keeping a widget per profile.
class ProfileCardPainter {
public:
    struct Card {
        QString name;
        /// A subscription's use bar and the line under it.
        std::optional<ProfilesRules::SubscriptionInfoView> usage;
        /// The age of the last update; no text when never updated.
        QString lastUpdate;
        /// The background-update hint's text; no line when empty.
        QString hint;
        /// The profile is being updated: a spinner stands in for the menu button.
        bool updating = false;
        /// The current profile.
        bool selected = false;
        bool hovered = false;
        bool pressed = false;
        bool focused = false;
        bool menuHovered = false;
        bool menuPressed = false;
        /// The angle of the spinner's arc, in degrees.
        int spinnerAngle = 0;
        bool operator==(const Card&) const = default;
    };

    /// The card's height in this theme: the same for every width.
    static double height(const Theme& theme, const Card& card);
    static void paint(QPainter& painter, const QRectF& rect, const Theme& theme, const Card& card);
    /// Where the menu button (or the spinner in its place) lies in a card's rectangle.
    static QRectF menuRect(const QRectF& rect, const Theme& theme);
};

}  // namespace veskar
