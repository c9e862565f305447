/*
 * Paints a fixed table of colour roles as labelled chips, three to a row. sizeHint() reserves the
 * height and paintEvent() lays the chips out; both work from the same table, column count, chip
 * height and gap, so a change to one of these has to fit both. No colour is kept here: each paint
 * looks the roles up in the scheme of the theme then in force.
 */
#include "RoleSwatches.h"

#include <QPainter>

namespace veskar {
namespace {

// Holds pointers to members of ColorScheme, not colours, so one constant table serves whichever
// scheme is current.
struct Role {
    const char* name;
    QColor ColorScheme::*color;
    QColor ColorScheme::*onColor;
};

const Role kRoles[] = {
    {"primary", &ColorScheme::primary, &ColorScheme::onPrimary},
    {"primaryContainer", &ColorScheme::primaryContainer, &ColorScheme::onPrimaryContainer},
    {"inversePrimary", &ColorScheme::inversePrimary, &ColorScheme::onPrimaryContainer},
    {"secondary", &ColorScheme::secondary, &ColorScheme::onSecondary},
    {"secondaryContainer", &ColorScheme::secondaryContainer, &ColorScheme::onSecondaryContainer},
    {"tertiary", &ColorScheme::tertiary, &ColorScheme::onTertiary},
    {"error", &ColorScheme::error, &ColorScheme::onError},
    {"surface", &ColorScheme::surface, &ColorScheme::onSurface},
    {"surfaceContainer", &ColorScheme::surfaceContainer, &ColorScheme::onSurface},
    {"surfaceContainerHighest", &ColorScheme::surfaceContainerHighest, &ColorScheme::onSurface},
    {"outline", &ColorScheme::outline, &ColorScheme::surface},
    {"inverseSurface", &ColorScheme::inverseSurface, &ColorScheme::onInverseSurface},
};
constexpr int kColumns = 3;

}  // namespace

RoleSwatches::RoleSwatches(QWidget* parent) : Themed<QWidget>(parent)
{
    setObjectName(QStringLiteral("roleSwatches"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize RoleSwatches::sizeHint() const
{
    const auto& tokens = theme().tokens();
    // Rounds up so that a part-filled last row still counts: 12 roles give (12 + 2) / 3 = 4 rows,
    // and a 13th would give 5.
    const int rows = (std::size(kRoles) + kColumns - 1) / kColumns;
    return {0, rows * (tokens.sizes.chipHeight + tokens.spacing.xs)};
}

void RoleSwatches::paintEvent(QPaintEvent*)
{
    const Theme& t = theme();
    const auto& tokens = t.tokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = t.font(t.textTheme().labelSmall);
    p.setFont(f);
    const double gap = tokens.spacing.xs;
    // Three columns have two gaps between them: 316 pixels with a gap of 8 leave (316 - 16) / 3 =
    // 100 for each chip.
    const double w = (width() - gap * (kColumns - 1)) / kColumns;
    const double h = tokens.sizes.chipHeight;
    for (int i = 0; i < int(std::size(kRoles)); ++i) {
        // Fills row by row in table order; the integer division gives the row, so index 4 lands in
        // column 1 of row 1.
        const QRectF cell((i % kColumns) * (w + gap), (i / kColumns) * (h + gap), w, h);
        p.setPen(QPen(t.colorScheme().outlineVariant, tokens.sizes.border));
        p.setBrush(t.colorScheme().*kRoles[i].color);
        p.drawRoundedRect(cell, tokens.radius.small, tokens.radius.small);
        p.setPen(t.colorScheme().*kRoles[i].onColor);
        p.drawText(cell, Qt::AlignCenter, QString::fromLatin1(kRoles[i].name));
    }
}

}  // namespace veskar
