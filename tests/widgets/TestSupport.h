#pragma once

#include "l10n/AppLocalizations.h"
#include "l10n/CatalogueRuntime.h"
#include "l10n/LocaleRecord.h"
#include "support/QtPrinting.h"
#include "widgets/Theme.h"
#include "widgets/ThemeHost.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace veskar {

constexpr QRgb kPurpleSeed = 0xFF6750A4;
constexpr QRgb kTealSeed = 0xFF00897B;

/// The contrast ratio of two colours as the web's accessibility rules define it (1 to 21).
inline double contrast(const QColor& a, const QColor& b)
{
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&](const QColor& c) {
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// The English texts of the catalogue.
inline const AppLocalizations& englishTexts()
{
    static CatalogueRuntime runtime;
    static const AppLocalizations& texts = runtime.load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
    return texts;
}

/// The light theme of the purple seed: the application's theme in every test.
inline const Theme& purpleLight()
{
    static const Theme t = Theme::make(kPurpleSeed, Brightness::light);
    return t;
}

/// The usual theme with every route transition and the message dialog's wait at zero, so
/// pushes and closes take effect at once.
inline Theme instantRoutes()
{
    ThemeTokens tokens = purpleLight().tokens();
    ThemeTokens::Motion& m = tokens.motion;
    m.pageEnter = m.pageExit = m.desktopPage = m.sheetEnter = m.sheetExit = m.dialogEnter = m.dialogExit = m.popup =
        m.container = 0;
    m.messageAutoClose = 0;
    return purpleLight().withTokens(tokens);
}

/// The application's current theme.
inline const Theme& theme()
{
    return ThemeHost::application().theme();
}

/// Gives the application another theme for one test and the usual one back afterwards.
class ScopedTheme {
public:
    explicit ScopedTheme(const Theme& theme) { ThemeHost::application().setTheme(theme); }
    ~ScopedTheme() { ThemeHost::application().setTheme(purpleLight()); }
    ScopedTheme(const ScopedTheme&) = delete;
    ScopedTheme& operator=(const ScopedTheme&) = delete;
};

/// Persian, right to left, for one test when asked, and English, left to right, back afterwards.
class ScopedPersian {
public:
    explicit ScopedPersian(bool persian)
    {
        if (persian) {
            AppLocalizations::load(LocaleRecord{QStringLiteral("fa"), std::nullopt, std::nullopt});
            QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        }
    }
    ~ScopedPersian()
    {
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
    }
    ScopedPersian(const ScopedPersian&) = delete;
    ScopedPersian& operator=(const ScopedPersian&) = delete;
};

/// What the widget paints, at one pixel per logical pixel; a window with its background
/// unless withBackground is false (then on transparency).
inline QImage picture(QWidget& w, bool withBackground = true)
{
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w.render(&image, QPoint(), QRegion(),
        withBackground ? QWidget::RenderFlags(QWidget::DrawWindowBackground | QWidget::DrawChildren)
                       : QWidget::RenderFlags(QWidget::DrawChildren));
    return image;
}

/// What a widget made by `make` shows on the screen while the application is laid out in
/// `direction`, as a language sets it. Grabbed from the shown window: a picture rendered on
/// its own paints with no layout direction at all.
template<typename Make> QImage shownInDirection(Qt::LayoutDirection direction, Make make)
{
    QGuiApplication::setLayoutDirection(direction);
    auto widget = make();
    widget->show();
    QCoreApplication::processEvents();
    QImage image = widget->grab().toImage();
    widget.reset();
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    return image;
}

/// The number of pixels in which two pictures of one size differ.
inline int differingPixels(const QImage& a, const QImage& b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

/// The largest difference of one colour channel.
inline int colourDistance(const QColor& a, const QColor& b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

/// The share of the ink's pixels in which two pictures of a text clearly differ.
inline double inkDifference(const QImage& a, const QImage& b)
{
    if (a.isNull() || b.isNull() || std::abs(a.width() - b.width()) > 1 || std::abs(a.height() - b.height()) > 1) {
        return 1;
    }
    const int w = std::min(a.width(), b.width());
    const int h = std::min(a.height(), b.height());
    int differing = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (colourDistance(a.pixelColor(x, y), b.pixelColor(x, y)) > 128) {
                ++differing;
            }
        }
    }
    return double(differing) / (w * h);
}

/// The box of the pixels that differ from the colour by more than the tolerance.
inline QRect paintedBox(const QImage& image, const QColor& background, int tolerance = 24)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0 && colourDistance(image.pixelColor(x, y), background) > tolerance)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

}  // namespace veskar
