/*
 * Compares rendered pixels with the geometry and theme colours that the live widgets report.
 * Picture turns widget positions into pixels of the image, Checker runs its tests on each panel
 * and gathers a text for every one that fails, and run() returns those texts in panel order. A
 * failed test doesn't stop the later ones, so one run reports all mismatches. The widgets must
 * still have the layout and theme they had when the picture was taken, because both sides are read
 * at the time of the check.
 */
#include "GalleryCheck.h"

#include "Gallery.h"
#include "GalleryPanel.h"

#include "widgets/ColorSchemeBox.h"
#include "widgets/SelectIcon.h"
#include "widgets/SplashStatusPanel.h"
#include "widgets/SplashView.h"
#include "widgets/Switch.h"
#include "widgets/ThemeHost.h"

#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace veskar {
namespace {

// The largest difference in a single channel, not a sum: (10,20,30) against (12,20,25) gives 5.
// Alpha is ignored.
int distance(const QColor& a, const QColor& b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// Relative luminance of an sRGB colour, 0 for black to 1 for white: each channel is made linear
// first, then weighted by how bright the eye sees it.
double luminance(const QColor& c)
{
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Reads the picture in the gallery's own coordinates, whatever its pixel ratio.
class Picture {
public:
    // The ratio comes from the widths alone: a gallery 1000 wide in an image 2000 wide gives 2, so
    // point (10,5) is read at pixel (20,10). The lower bound of 1 avoids a division by zero for a
    // gallery without width.
    Picture(const Gallery& gallery, const QImage& image)
        : m_gallery(gallery), m_image(image), m_scale(double(image.width()) / std::max(1, gallery.width()))
    { }

    QRect rectOf(const QWidget* w) const { return QRect(w->mapTo(&m_gallery, QPoint(0, 0)), w->size()); }
    QColor at(const QWidget* w, QPoint local) const { return at(w->mapTo(&m_gallery, local)); }
    QColor at(QPoint p) const
    {
        const QPoint scaled(qRound(p.x() * m_scale), qRound(p.y() * m_scale));
        // A point outside the image gives an invalid colour, whose channels read as 0, so callers
        // compare it as black.
        return m_image.valid(scaled) ? m_image.pixelColor(scaled) : QColor();
    }
    /// The box of the pixels in rect (gallery coordinates) that differ from background by
    /// more than tolerance.
    QRect differing(const QRect& rect, const QColor& background, int tolerance) const
    {
        // Starts as a null rectangle, which united() ignores, so the first differing pixel sets
        // the box. It stays null when no pixel differs.
        QRect box;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (distance(at(QPoint(x, y)), background) > tolerance)
                    box = box.united(QRect(x, y, 1, 1));
        return box;
    }
    QColor brightest(const QRect& rect) const
    {
        // Starting from black means an empty rectangle yields black, which then has a contrast of
        // 1 against black.
        QColor best(Qt::black);
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (luminance(at(QPoint(x, y))) > luminance(best))
                    best = at(QPoint(x, y));
        return best;
    }

private:
    // Both are references, so the gallery and the image must outlive the Picture and the Checker
    // that holds it.
    const Gallery& m_gallery;
    const QImage& m_image;
    double m_scale;
};

class Checker {
public:
    Checker(const Gallery& gallery, const QImage& image) : m_picture(gallery, image) { }

    void expect(bool ok, const QString& what)
    {
        if (!ok)
            m_failures.append(what);
    }

    void panel(const GalleryPanel& panel)
    {
        const QString name = panel.objectName();
        const Theme& theme = ThemeHost::of(&panel);
        const QColor surface = theme.colorScheme().surface;
        expect(distance(m_picture.at(&panel, {2, 2}), surface) <= 2,
            name + QStringLiteral(": the background is not the theme's surface colour"));
        // Lightness below 0.5 counts as dark, and both sides must agree: a light surface in the
        // dark panel fails, and so does a dark one in the light panel.
        expect((panel.brightness() == Brightness::dark) == (surface.lightnessF() < 0.5),
            name + QStringLiteral(": the surface does not have the panel's brightness"));
        switches(panel);
        colourChoices(panel);
        button(panel, panel.filledButton, true);
        button(panel, panel.outlinedButton, false);
        splash(panel, panel.splash, false);
        splash(panel, panel.narrowSplash, true);
    }

    void switches(const GalleryPanel& panel)
    {
        for (const Switch* s : panel.switches) {
            // A focused switch also shows its focus look, so the box of its painted pixels need
            // not match the track.
            if (s->hasFocus())
                continue;
            const QRect where = m_picture.rectOf(s);
            // The widget's own top left pixel serves as the background, so this relies on the
            // track not reaching that corner. The tolerance of 24 keeps faint edge pixels out of
            // the box.
            const QRect painted = m_picture.differing(where, m_picture.at(s, {0, 0}), 24);
            const QRect track = s->trackRect().toRect().translated(where.topLeft());
            // Each edge may be off by one pixel, which absorbs the rounding of the track's
            // fractional rectangle and of the picture's scale.
            const bool same = std::abs(painted.left() - track.left()) <= 1 &&
                std::abs(painted.top() - track.top()) <= 1 && std::abs(painted.right() - track.right()) <= 1 &&
                std::abs(painted.bottom() - track.bottom()) <= 1;
            expect(same,
                QStringLiteral("%1: a switch (%2) is drawn %3x%4 at (%5,%6), not as its %7x%8 track")
                    .arg(panel.objectName(), s->isChecked() ? QStringLiteral("on") : QStringLiteral("off"))
                    .arg(painted.width())
                    .arg(painted.height())
                    .arg(painted.left() - where.left())
                    .arg(painted.top() - where.top())
                    .arg(track.width())
                    .arg(track.height()));
        }
    }

    void colourChoices(const GalleryPanel& panel)
    {
        const QString name = panel.objectName();
        for (const ColorSchemeBox* box : {panel.systemBox, panel.selectedBox, panel.plainBox})
            expect(box->scheme().brightness == panel.brightness(),
                name + QStringLiteral(": a colour choice is drawn in the other brightness"));
        // The swatch: the run of swatch colours across the middle of an unselected box.
        const ColorSchemeBox* plain = panel.plainBox;
        const QRectF swatch = plain->swatchRect();
        // Sampled 3 px left of the swatch, at half height, to get the card's colour beside the
        // swatch rather than the swatch's own edge.
        const QColor card = m_picture.at(plain, QPoint(qRound(swatch.left()) - 3, plain->height() / 2));
        const int y = qRound(swatch.center().y());
        // Counts every pixel of the row that differs from the card, wherever it lies. With a 72 px
        // swatch, counts from 70 to 74 pass.
        int run = 0;
        for (int x = 0; x < plain->width(); ++x)
            run += distance(m_picture.at(plain, {x, y}), card) > 16 ? 1 : 0;
        const int side = ThemeHost::of(plain).tokens().sizes.swatch;
        expect(std::abs(run - side) <= 2,
            name + QStringLiteral(": the swatch is %1 px across instead of %2").arg(run).arg(side));

        // The badge of the chosen box lies over its swatch.
        const ColorSchemeBox* chosen = panel.selectedBox;
        const SelectIcon* badge = chosen->badge();
        // A point 4 px in from the right edge at half height, to hit the badge's fill away from
        // its middle.
        const QPoint inBadge = badge->mapTo(chosen, QPoint(badge->width() - 4, badge->height() / 2));
        expect(badge->isVisible() && distance(m_picture.at(chosen, inBadge), badge->color()) <= 12,
            name + QStringLiteral(": the check badge of the chosen colour is not visible"));

        // The eyedropper's handle lies in the corner, 4 px from the edges.
        const ColorSchemeBox* system = panel.systemBox;
        const QRect icon = system->eyedropperRect();
        const int inset = ThemeHost::of(system).tokens().spacing.xs;
        // QRect::right() is the last pixel inside, hence the 1: in a box 100 px wide with an inset
        // of 4, the icon must end at x 95.
        expect(icon.right() == system->width() - 1 - inset && icon.bottom() == system->height() - 1 - inset,
            name + QStringLiteral(": the eyedropper is not %1 px from the corner").arg(inset));
        // The handle's place is given on a 24 by 24 grid and scaled to the icon: at 24 px the
        // offset is (6,17), at 18 px integer division makes it (4,12).
        const QPoint handle = icon.topLeft() + QPoint(icon.width() * 6 / 24, icon.height() * 17 / 24);
        const QColor ink = ThemeHost::of(system).colorScheme().onSurfaceVariant;
        bool found = false;
        // Looks at the 3 by 3 pixels around that point with a wide tolerance, since a thin,
        // smoothed stroke may miss the exact pixel or be blended with the card.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                found = found || distance(m_picture.at(system, handle + QPoint(dx, dy)), ink) <= 40;
        expect(found, name + QStringLiteral(": no eyedropper drawn in the corner of the system colour choice"));
    }

    void button(const GalleryPanel& panel, const QPushButton* button, bool filled)
    {
        const QColor background = ThemeHost::of(&panel).colorScheme().surface;
        // With a rounded corner, the pixel at (1,1) lies outside the shape and shows the panel's
        // surface.
        expect(distance(m_picture.at(button, {1, 1}), background) <= 8,
            panel.objectName() + QStringLiteral(": the stock button '%1' has square corners").arg(button->text()));
        if (filled) {
            const QColor fill = ThemeHost::of(button).colorScheme().primary;
            // With round ends, the curve reaches the top edge half the height in from the left, so
            // a point there 3 px down must already have the fill colour.
            expect(distance(m_picture.at(button, {button->height() / 2, 3}), fill) <= 8,
                panel.objectName() + QStringLiteral(": the stock button is not filled up to its round ends"));
        }
    }

    void splash(const GalleryPanel& panel, const SplashView* view, bool narrow)
    {
        const QString name =
            panel.objectName() + (narrow ? QStringLiteral(" narrow start-up") : QStringLiteral(" start-up"));
        const SplashStatusPanel* status = view->panel();
        expect(status->height() >= status->heightForWidth(status->width()),
            name + QStringLiteral(": the status panel is squashed to %1 px").arg(status->height()));
        const QList<QRectF> lines = status->lineRects();
        for (int i = 0; i < lines.size(); ++i) {
            const QRect line = lines[i].toRect().translated(m_picture.rectOf(status).topLeft());
            // Counts the pixel rows of a line that hold at least one bright pixel, so a line cut
            // off at the top or bottom comes out too low. The scan of a row ends at its first
            // bright pixel.
            int inkedRows = 0;
            for (int y = line.top(); y <= line.bottom(); ++y) {
                bool inked = false;
                for (int x = line.left(); x <= line.right() && !inked; x += 1)
                    inked = m_picture.at(QPoint(x, y)).value() > 60;
                inkedRows += inked ? 1 : 0;
            }
            // Half the size of the older lines is enough, as glyphs don't fill their whole height:
            // a size of 14 asks for 7 rows. The same bound holds for all lines.
            const int expected = ThemeHost::of(status).tokens().splash.olderSize / 2;
            expect(inkedRows >= expected, name + QStringLiteral(": line %1 is drawn %2 px high").arg(i).arg(inkedRows));
        }
        const QPushButton* retry = status->retryButton();
        const QPushButton* details = status->errorDetailsButton();
        const QRect inside = m_picture.rectOf(view);
        for (const QPushButton* b : {retry, details})
            expect(b->isVisible() && inside.contains(m_picture.rectOf(b)),
                name + QStringLiteral(": the '%1' button is not shown whole").arg(b->text()));
        // Wrapping shows as the details button starting lower than the retry button; both are
        // mapped to the view, so their parents don't matter.
        if (narrow)
            expect(details->mapTo(view, QPoint()).y() > retry->mapTo(view, QPoint()).y(),
                name + QStringLiteral(": the buttons do not wrap onto a second row"));
        // The label's colour: the brightest pixel inside the border.
        const int h = details->height();
        // Cuts off the border and round ends: at a height of 40, 20 px go at the left and right
        // and 10 px at the top and bottom.
        const QRect label = m_picture.rectOf(details).adjusted(h / 2, h / 4, -h / 2, -h / 4);
        const double ratio = GalleryCheck::contrast(m_picture.brightest(label), Qt::black);
        expect(ratio >= 4.5,
            name + QStringLiteral(": 'Error details' has a contrast of %1:1 on black").arg(ratio, 0, 'f', 1));
    }

    QStringList failures() const { return m_failures; }

private:
    Picture m_picture;
    QStringList m_failures;
};

}  // namespace

// The order of the colours doesn't matter, as the lighter one always goes on top. White and black
// give 1.05 / 0.05 = 21, equal colours give 1.
double GalleryCheck::contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QStringList GalleryCheck::run(const Gallery& gallery, const QImage& picture)
{
    Checker checker(gallery, picture);
    for (const GalleryPanel* panel : gallery.panels())
        checker.panel(*panel);
    return checker.failures();
}

}  // namespace veskar
