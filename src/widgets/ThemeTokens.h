#pragma once

#include <QColor>
#include <QSize>

namespace veskar {

/// The sizes, radii, spacings, opacities and durations of the kit. Components take every
/// such number from here, so a theme (or a test) can change them in one place.
struct ThemeTokens {
    /// Corner radii.
    struct Radius {
        double extraSmall = 4;  // text fields, tooltips, menus
        double small = 8;  // chips, grid cells
        double medium = 12;  // cards, popup menus
        double dialog = 28;
        double large = 16;
        bool operator==(const Radius&) const = default;
    };
    /// The spacing scale: gaps, paddings and margins.
    struct Spacing {
        int xxs = 2;
        int xs = 4;
        int s = 8;
        int m = 12;
        int l = 16;
        int xl = 24;
        int xxl = 32;
        bool operator==(const Spacing&) const = default;
    };
    /// Durations in milliseconds.
    struct Motion {
        int fast = 200;  // colour changes, the switch's toggle
        int medium = 300;  // fades, entrances, chart changes
        int tooltipWakeUp = 500;
        int pageEnter = 500;  // a page sliding in (mobile view)
        int pageExit = 250;
        int desktopPage = 200;  // a page fading in or out (wider views)
        int sheetEnter = 300;
        int sheetExit = 200;
        int dialogEnter = 150;  // a dialog fading and growing in
        int dialogExit = 75;  // and out again, faster than it came
        int popup = 200;
        int container = 300;  // a list row growing into its page and shrinking back
        int messageAutoClose = 2000;  // a message dialog closes itself after this
        int reorderDelay = 600;  // a dragged card rests this long on another before they swap
        int dropSpring = 1000;  // a released card springs into its place
        int saveDelay = 300;  // the edit grid saves this long after editing ends
        int wobble = 120;  // one swing of a card's wobble in the edit grid
        int autoScrollStep = 25;  // a dragged card at a scroll view's edge scrolls it this often
        bool operator==(const Motion&) const = default;
    };
    /// The overlay of a hovered, focused or pressed control, and the fading of a disabled one.
    struct States {
        double hover = 0.08;
        double focus = 0.12;
        double pressed = 0.12;
        double disabledContent = 0.38;
        double disabledContainer = 0.12;
        double chipOutline = 0.2;  // of the divider colour
        bool operator==(const States&) const = default;
    };
    /// Sizes of the controls.
    struct Sizes {
        int border = 1;
        int focusRing = 2;
        int iconSmall = 16;  // check marks
        int chipIcon = 18;
        int icon = 20;  // card, chip and button icons, the eyedropper
        int iconLarge = 24;  // leading icons of rows
        int placeholderIcon = 48;
        int listRow = 56;
        int listRowWithSubtitle = 72;
        int radioBox = 32;
        int radioRing = 18;  // diameter through the middle of the ring
        int radioDot = 10;
        int radioStroke = 2;
        QSize switchTrack{52, 32};
        int switchThumbOff = 16;
        int switchThumbOn = 24;
        int switchBorder = 2;
        int badge = 24;
        int swatch = 72;
        int chipHeight = 32;
        int buttonHeight = 36;
        int buttonPaddingX = 24;
        int scrollBar = 8;
        int scrollBarMinThumb = 24;
        int donutStroke = 10;
        int donutChart = 120;
        int divider = 1;
        int titleBar = 56;  // the scaffold's and the sheets' title bars
        int loadingBar = 4;
        int dialogMinWidth = 280;
        int dialogMaxWidth = 560;
        int dialogMargin = 40;  // the least space around a dialog
        int bottomSheetMaxWidth = 640;
        int dragHandle = 32;  // width of the bottom sheet's handle (4 high)
        double barrierOpacity = 0.54;
        double blur = 5;  // the deviation of the blur behind extend pages and dialogs
        bool operator==(const Sizes&) const = default;
    };
    /// The start-up screen: white text on black whatever the theme.
    struct Splash {
        QColor background{0, 0, 0};
        QColor text{255, 255, 255};
        QColor failure{0xFF, 0x52, 0x52};  // the red accent of the failed title
        int pulseMs = 2800;
        double pulseFrom = 0.97;
        double pulseTo = 1.03;
        int lineEnterMs = 260;
        int lineEnterRise = 8;
        double imageFraction = 0.5;  // of the window's width
        double imageAlignY = -0.1;  // -1 top, 1 bottom
        double shadeFraction = 0.3;  // of the window's height
        double shadeMiddle = 0.54;  // black's opacity halfway down the shade
        double shadeBottom = 0.87;
        QColor placeholderFill{255, 255, 255, 26};
        QColor placeholderIcon{255, 255, 255, 138};
        int panelSide = 24;
        int panelBottom = 32;
        int titleSize = 18;
        int titleWeight = 700;
        int titleGap = 10;
        int lineGap = 2;  // above and below every line
        int lineMaxLines = 2;
        int latestSize = 15;
        int latestWeight = 600;
        int previousSize = 12;
        double previousOpacity = 0.55;
        int olderSize = 11;
        double olderOpacity = 0.35;
        int lineWeight = 400;
        int buttonsGap = 12;
        int buttonSpacing = 8;
        double dialogWidthFraction = 0.9;
        int dialogMaxWidth = 640;
        double dialogHeightFraction = 0.6;
        double dialogLineHeight = 1.4;
        bool operator==(const Splash&) const = default;
    };

    Radius radius;
    Spacing spacing;
    Motion motion;
    States states;
    Sizes sizes;
    Splash splash;

    bool operator==(const ThemeTokens&) const = default;
};

}  // namespace veskar
