#pragma once

#include "pages/profiles/ProfilesRules.h"

#include <QFont>
#include <QHash>
#include <QRectF>
#include <QStaticText>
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
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool operator==(const Card&) const = default;
    };

    /// What cards take from a theme, worked out once, with the lines of text as last cut to
    /// their width and shaped for painting (scrolling paints the same lines frame after frame).
    class Style {
    public:
        explicit Style(const Theme& theme);

    private:
        friend class ProfileCardPainter;
        enum class Font { name, label, hint };
        const QFont& font(Font which) const;
        double lineHeight(Font which) const;
        /// The text cut to the width with an ellipsis, laid out in the font.
        const QStaticText& line(Font which, const QString& text, double width) const;

        QFont m_name;
        QFont m_label;
        QFont m_hint;
        double m_nameLine = 0;
        double m_labelLine = 0;
        double m_hintLine = 0;
        mutable QHash<QString, QStaticText> m_lines;
    };

    /// The card's height in this theme: the same for every width.
    static double height(const Theme& theme, const Style& style, const Card& card);
    static void paint(QPainter& painter, const QRectF& rect, const Theme& theme, const Style& style, const Card& card);
    /// Where the menu button (or the spinner in its place) lies in a card's rectangle: at the
    /// end of the line, on the left in a right-to-left layout.
    static QRectF menuRect(const QRectF& rect, const Theme& theme, Qt::LayoutDirection direction);
};

}  // namespace veskar
