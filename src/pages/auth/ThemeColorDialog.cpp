/*
 * Lays out the theme palette as a grid of round, checkable buttons and finishes the dialog with
 * the colour of the one clicked. The marked index is worked out once, from the colour given to the
 * constructor, and handed to the circles as they are made, so the mark stays put while the dialog
 * is open. One wide flag sets the column count, the spacing, the fixed size and the weight of the
 * drawn mark.
 */
#include "pages/auth/ThemeColorDialog.h"

#include "l10n/AppLocalizations.h"
#include "pages/shared/ThemeMenu.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"
#include "widgets/PlainLabel.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar {
namespace {

// One colour of the palette; the marked one has a white ring and a white tick.
class ColorCircle : public Themed<QAbstractButton> {
public:
    ColorCircle(const std::optional<quint32>& color, bool marked, bool wide)
        : m_color(color), m_marked(marked), m_wide(wide)
    {
        setCursor(Qt::PointingHandCursor);
        setMinimumSize(28, 28);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setFocusPolicy(Qt::StrongFocus);
        // Read as the colour's code, the same in every language; the first is the default colour.
        setAccessibleName(ThemeMenu::colorName(m_color));
        setCheckable(true);
        setChecked(marked);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Taking off 4 leaves 2 pixels on each side for the focus ring: a box of 40 by 30 gives a
        // circle of 26 at x 7, y 2.
        const qreal side = std::min(width(), height()) - 4.0;
        const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
        const QColor fill = m_color ? QColor::fromRgba(*m_color) : theme().colorScheme().primary;
        if (m_marked) {
            // The translucent shadow goes down first, a pixel larger and 2 lower, so that the
            // circle drawn next covers all but its rim.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 60));
            p.drawEllipse(circle.translated(0, 2).adjusted(-1, -1, 1, 1));
        }
        p.setPen(m_marked ? QPen(Qt::white, m_wide ? 2 : 3) : Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(circle);
        if (m_marked) {
            const int tick = m_wide ? 16 : 22;
            // The empty source rectangle stands for the whole pixmap.
            p.drawPixmap(QRectF(circle.center().x() - tick / 2.0, circle.center().y() - tick / 2.0, tick, tick),
                Icons::pixmap(QStringLiteral("check"), Qt::white, tick), QRectF());
        }
        // Round the circle, in the gap between it and the box's edge.
        const QRectF ring = circle.adjusted(-2, -2, 2, 2);
        FocusRing::paint(p, *this, ring, ring.width() / 2, FocusRing::colour(theme()));
    }

    void nextCheckState() override
    {
        // Choosing finishes the dialog: the mark stays where the stored colour is.
    }

private:
    std::optional<quint32> m_color;
    bool m_marked;
    bool m_wide;
};

}  // namespace

// The index must count in the order of the palette, because the loop below compares it with each
// circle's position there.
ThemeColorDialog::ThemeColorDialog(const std::optional<quint32>& current, bool wide, QWidget* parent)
    : DialogOf(appLocalizations().themeColor(), nullptr, parent), m_marked(ThemeMenu::chosenIndex(current))
{
    setObjectName(QStringLiteral("themeColorDialog"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* description = new PlainLabel(appLocalizations().themeDesc());
    description->setWordWrap(true);
    description->setEnabled(false);
    column->addWidget(description);
    auto* grid = new QGridLayout;
    const int perRow = wide ? 10 : 5;
    grid->setSpacing(wide ? 8 : 12);
    const QList<std::optional<quint32>>& palette = ThemeMenu::palette();
    for (int i = 0; i < palette.size(); ++i) {
        auto* circle = new ColorCircle(palette.at(i), i == m_marked, wide);
        circle->setObjectName(QStringLiteral("colorCircle%1").arg(i));
        const std::optional<quint32> color = palette.at(i);
        connect(circle, &QAbstractButton::clicked, this, [this, color] { finish(color); });
        // Division gives the row, the remainder the column: circle 7 is at row 1, column 2 with
        // five per row, and at row 0, column 7 with ten.
        grid->addWidget(circle, i / perRow, i % perRow);
        m_circles.append(circle);
    }
    column->addLayout(grid, 1);
    content->setFixedHeight(wide ? 240 : 320);
    if (wide)
        content->setFixedWidth(440);
    setContent(content);
    setContentWidth(wide ? 440 : 320);
    QPushButton* cancel = addButton(appLocalizations().cancel(), QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, &ThemeColorDialog::dismiss);
}

}  // namespace veskar
