/*
 * Lays out label and value pairs in a two-column grid, with the labels taking the spare width. New
 * rows and theme changes both end in rebuild, which throws the old widgets away and makes new ones
 * from the stored rows and the current theme. Each value sits in a label that keeps its full text
 * and cuts what it shows to the width it gets.
 */
#include "pages/shared/AmountRows.h"

#include "widgets/ColorExtension.h"
#include "widgets/PlainLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QGridLayout>

#include <algorithm>
#include <cmath>

namespace veskar {

namespace {

/// A row's value. Some values come from outside (a plan name, a trade number, a coupon code):
/// one too long for the space the row leaves is cut with an ellipsis and shown whole in its
/// tooltip, so it can never widen the page.
class ValueLabel : public PlainLabel {
public:
    explicit ValueLabel(const QString& text) : m_full(text) { PlainLabel::setText(text); }

    QSize sizeHint() const override
    {
        // The whole width, rounded up: a value given its hint must never be cut by the
        // fraction of a pixel that whole-pixel metrics drop.
        const QSize hint = PlainLabel::sizeHint();
        const QMargins m = contentsMargins();
        // A text 40.2 pixels wide asks for 41, plus the margins.
        return {fullWidth() + m.left() + m.right(), hint.height()};
    }
    QSize minimumSizeHint() const override
    {
        const QSize hint = PlainLabel::minimumSizeHint();
        const QMargins m = contentsMargins();
        // The label may shrink to a lone ellipsis, but a value narrower than that keeps its own
        // width: with a 12 pixel ellipsis, a 7 pixel value asks for 7.
        const int least = fontMetrics().horizontalAdvance(QChar(0x2026)) + m.left() + m.right();
        return {std::min(sizeHint().width(), least), hint.height()};
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        PlainLabel::resizeEvent(event);
        elide();
    }
    void changeEvent(QEvent* event) override
    {
        PlainLabel::changeEvent(event);
        // A new font changes the text's width even when the label's size stays the same, so no
        // resize would cut it afresh.
        if (event->type() == QEvent::FontChange) {
            elide();
        }
    }

private:
    // Measured from the full text, not the shown one, so the size hint does not shrink once the
    // value has been cut and the label can grow back.
    int fullWidth() const { return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_full))); }

    void elide()
    {
        const int width = contentsRect().width();
        const QString shown =
            fullWidth() <= width ? m_full : QFontMetricsF(font()).elidedText(m_full, Qt::ElideRight, width);
        // Setting a label's text asks for a new layout, so an unchanged text is left alone.
        if (shown != text()) {
            PlainLabel::setText(shown);
        }
        setToolTip(shown == m_full ? QString() : plainToolTip(m_full));
    }

    QString m_full;
};

}  // namespace

AmountRows::AmountRows(QWidget* parent) : Themed<QWidget>(parent), m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setColumnStretch(0, 1);
}

void AmountRows::setRows(const QList<Row>& rows)
{
    // Equal rows keep their widgets; a theme change goes past this check by calling rebuild
    // itself.
    if (rows == m_rows) {
        return;
    }
    m_rows = rows;
    rebuild();
}

QColor AmountRows::colourOf(const Theme& theme, StatusTone tone)
{
    const ColorScheme& s = theme.colorScheme();
    const bool dark = s.brightness == Brightness::dark;
    switch (tone) {
    case StatusTone::normal:
        return s.onSurface;
    case StatusTone::primary:
        return s.primary;
    case StatusTone::amber:
        return dark ? QColor(0xFF, 0xCA, 0x28) : QColor(0xFF, 0x8F, 0x00);
    case StatusTone::green:
        return dark ? QColor(0x66, 0xBB, 0x6A) : QColor(0x2E, 0x7D, 0x32);
    case StatusTone::red:
        return s.error;
    case StatusTone::muted:
        return s.onSurfaceVariant;
    }
    return s.onSurface;
}

void AmountRows::rebuild()
{
    // Taking an item out of the layout leaves its widget a child of this one, so both are deleted.
    // takeAt gives null once the grid is empty, which ends the loop.
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const Theme& t = theme();
    int line = 0;
    for (const Row& row : std::as_const(m_rows)) {
        if (row.divider) {
            auto* rule = new QFrame;
            rule->setFrameShape(QFrame::HLine);
            rule->setStyleSheet(QStringLiteral("color: %1").arg(ColorExtension::css(t.colorScheme().outlineVariant)));
            m_grid->addWidget(rule, line++, 0, 1, 2);
        }
        auto* label = new PlainLabel(row.label);
        label->setFont(t.font(row.large ? t.textTheme().titleSmall : t.textTheme().bodyMedium));
        ColorExtension::setTextColour(label, t.colorScheme().onSurfaceVariant);
        auto* value = new ValueLabel(row.value);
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
        ColorExtension::setTextColour(value, row.struck ? ColorExtension::withOpacity(colour, 0.6) : colour);
        m_grid->addWidget(label, line, 0);
        m_grid->addWidget(value, line, 1);
        ++line;
    }
    m_grid->setVerticalSpacing(t.tokens().spacing.xs);
}

void AmountRows::applyTheme()
{
    // Fonts and colours are fixed into the widgets as they are made, so a new theme needs new
    // widgets.
    rebuild();
}

}  // namespace veskar
