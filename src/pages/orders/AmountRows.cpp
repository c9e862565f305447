/*
 * Lays out label and value pairs in a two-column grid, with an optional rule above a pair.
 * setRows() keeps the rows and rebuild() makes the labels from them. Colours and fonts are fixed
 * when a label is made, so a change of theme goes through the same rebuild.
 */
#include "pages/orders/AmountRows.h"

#include "widgets/ColorExtension.h"
#include "widgets/PlainLabel.h"

#include <QFrame>
#include <QGridLayout>

namespace veskar {

AmountRows::AmountRows(QWidget* parent) : Themed<QWidget>(parent), m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setColumnStretch(0, 1);
}

void AmountRows::setRows(const QList<Row>& rows)
{
    // Equal rows leave the labels in place, which spares a rebuild when the same amounts are set
    // again.
    if (rows == m_rows) {
        return;
    }
    m_rows = rows;
    rebuild();
}

QColor AmountRows::colourOf(const Theme& theme, OrdersRules::StatusTone tone)
{
    const ColorScheme& s = theme.colorScheme();
    const bool dark = s.brightness == Brightness::dark;
    switch (tone) {
    case OrdersRules::StatusTone::normal:
        return s.onSurface;
    case OrdersRules::StatusTone::primary:
        return s.primary;
    case OrdersRules::StatusTone::amber:
        return dark ? QColor(0xFF, 0xCA, 0x28) : QColor(0xFF, 0x8F, 0x00);
    case OrdersRules::StatusTone::green:
        return dark ? QColor(0x66, 0xBB, 0x6A) : QColor(0x2E, 0x7D, 0x32);
    case OrdersRules::StatusTone::red:
        return s.error;
    case OrdersRules::StatusTone::muted:
        return s.onSurfaceVariant;
    }
    return s.onSurface;
}

void AmountRows::rebuild()
{
    // Taking an item out of the layout frees neither it nor its widget, so both are deleted here;
    // a null from takeAt() ends the loop.
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const Theme& t = theme();
    int line = 0;
    for (const Row& row : std::as_const(m_rows)) {
        // A rule takes a grid line of its own across both columns: for two rows with a divider on
        // the second, the lines are 0 for the first, 1 for the rule and 2 for the second.
        if (row.divider) {
            auto* rule = new QFrame;
            rule->setFrameShape(QFrame::HLine);
            rule->setStyleSheet(QStringLiteral("color: %1").arg(ColorExtension::css(t.colorScheme().outlineVariant)));
            m_grid->addWidget(rule, line++, 0, 1, 2);
        }
        auto* label = new PlainLabel(row.label);
        label->setFont(t.font(row.large ? t.textTheme().titleSmall : t.textTheme().bodyMedium));
        ColorExtension::setTextColour(label, t.colorScheme().onSurfaceVariant);
        auto* value = new PlainLabel(row.value);
        value->setObjectName(row.name);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        TextStyle style = row.large ? t.textTheme().titleLarge : t.textTheme().bodyMedium;
        if (row.bold || row.large) {
            style = style.toBold();
        }
        QFont font = t.font(style);
        font.setStrikeOut(row.struck);
        value->setFont(font);
        const QColor colour = colourOf(t, row.tone);
        // A struck value keeps its tone but fades to 60 percent, so it stands back from the
        // amounts that count.
        ColorExtension::setTextColour(value, row.struck ? ColorExtension::withOpacity(colour, 0.6) : colour);
        m_grid->addWidget(label, line, 0);
        m_grid->addWidget(value, line, 1);
        ++line;
    }
    m_grid->setVerticalSpacing(t.tokens().spacing.xs);
}

void AmountRows::applyTheme()
{
    rebuild();
}

}  // namespace veskar
