/*
 * Builds small themed widgets: some paint themselves, others only arrange labels, cards or a
 * scroll area. The chip, the check badge and the swatch keep their own copy of the Theme and read
 * it at each paint, while the text rows and the scroll bar take fonts and colours once, in the
 * constructor. A colour choice runs from seed to scheme to swatch: schemeFor picks the scheme, the
 * private constructor themes the card and badge with it, and Swatch paints the three colours of
 * swatchColors. Decorative children let the mouse through so that the card beneath gets the click.
 */
#include "widgets/SmallComponents.h"

#include "widgets/ColorExtension.h"
#include "widgets/Icons.h"
#include "widgets/RenderGrid.h"
#include "widgets/TooltipText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QScroller>
#include <QVBoxLayout>

namespace veskar {

CommonChip::CommonChip(const QString& label, std::function<void()> onPressed, ChipType type,
                       const QString& avatarIcon, const Theme& theme, QWidget* parent)
    : QAbstractButton(parent), m_type(type), m_avatar(avatarIcon), m_theme(theme)
{
    setObjectName(type == ChipType::delete_ ? QStringLiteral("deleteChip") : QStringLiteral("actionChip"));
    setText(label);
    setFont(theme.font(theme.textTheme().bodyMedium));
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint when the pointer enters or leaves; without it the hover fill, which
    // paintEvent takes from underMouse(), could go stale.
    setAttribute(Qt::WA_Hover);
    // An empty function is allowed and makes the click do nothing; calling it untested would
    // throw.
    connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] {
        if (onPressed)
            onPressed();
    });
}

// Adds up the same steps paintEvent walks through, so the two must change together. For a label 50
// wide an action chip is 8 + 18 + 8 + 4 + 50 + 4 + 8 = 100 and a delete chip 126.
QSize CommonChip::sizeHint() const
{
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int extra = m_type == ChipType::delete_ ? 26 : 0;
    return {8 + 18 + 8 + 4 + textWidth + 4 + extra + 8, 32};
}

void CommonChip::paintEvent(QPaintEvent*)
{
    const ColorScheme& s = m_theme.colorScheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The one pixel pen is centred on its path, so half a pixel of inset puts the border on whole
    // pixels and inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(ColorExtension::withOpacity(m_theme.dividerColor(), 0.2), 1));
    QColor fill = underMouse() ? ColorExtension::withOpacity(s.onSurface, isDown() ? 0.12 : 0.08) : QColor(Qt::transparent);
    p.setBrush(fill);
    p.drawRoundedRect(r, 8, 8);
    int x = 8;
    // With an avatar the label starts at 8 + 26 + 4 = 38, without one at 12. For a label 50 wide
    // after an avatar, x ends at 92 and the delete mark covers 96 to 114.
    if (!m_avatar.isEmpty()) {
        p.drawPixmap(x, (height() - 18) / 2, Icons::pixmap(m_avatar, s.primary, 18));
        x += 18 + 8;
    }
    p.setPen(s.onSurfaceVariant);
    const int textWidth = fontMetrics().horizontalAdvance(text());
    p.drawText(QRect(x + 4, 0, textWidth, height()), Qt::AlignVCenter, text());
    x += 4 + textWidth + 4;
    if (m_type == ChipType::delete_)
        p.drawPixmap(x + 4, (height() - 18) / 2, Icons::pixmap(QStringLiteral("close"), s.onSurfaceVariant, 18));
}

namespace {

// Returns a box without a parent, which the card it is given to has to adopt. The mouse passes
// through it, so a press on the text lands on the card.
QWidget* paddedText(const QString& text, const Theme& theme)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 12, 12, 12);
    auto* label = new QLabel(text);
    label->setFont(theme.font(theme.textTheme().bodyMedium));
    label->setWordWrap(true);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(label);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

}  // namespace

SettingTextCard::SettingTextCard(const QString& text, bool isSelected, std::function<void()> onPressed,
                                 const Theme& theme, QWidget* parent)
    : CommonCard({false, isSelected, std::move(onPressed), nullptr, paddedText(text, theme), std::nullopt,
                  CommonCardType::filled, 12},
                 theme, parent)
{
    setObjectName(QStringLiteral("settingTextCard"));
}

KeyValueRow::KeyValueRow(const Config& config, const Theme& theme, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* label = new TooltipText(config.label, config.labelStyle.value_or(theme.textTheme().bodyMedium), theme);
    label->setObjectName(QStringLiteral("keyValueLabel"));
    auto* value = new TooltipText(config.value, config.valueStyle.value_or(theme.textTheme().bodyMedium), theme);
    value->setObjectName(QStringLiteral("keyValueValue"));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Both columns stretch here: with valueFlex 2 and 300 pixels to share, the label gets 100 and
    // the value 200 as long as their minimum sizes allow it. The lower bound of 1 matters because
    // a stretch of 0 beside the label's 1 would leave the value out of the sharing.
    if (config.valueFlexible) {
        row->addWidget(label, 1);
        row->addWidget(value, std::max(1, config.valueFlex));
    } else {
        // The value takes its natural width first; the label gets the rest.
        value->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        row->addWidget(label, 1);
        row->addWidget(value, 0);
    }
}

SelectIcon::SelectIcon(const Theme& theme, QWidget* parent) : QWidget(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("selectIcon"));
    setFixedSize(24, 24);
}

void SelectIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_theme.colorScheme().inversePrimary);
    p.drawEllipse(rect());
    // The 16 pixel check sits at (24 - 16) / 2 = 4 from each edge, which relies on the fixed size
    // set in the constructor.
    p.drawPixmap(4, 4, Icons::pixmap(QStringLiteral("check"), m_theme.colorScheme().onPrimaryContainer, 16));
}

namespace {

// Paints a scheme as a circle cut into three colour cells. The colours come from the scheme being
// offered, the eyedropper's from the theme passed in beside it.
class Swatch : public QWidget {
public:
    Swatch(const ColorScheme& scheme, bool showEyedropper, const Theme& theme)
        : m_colors(ColorSchemeBox::swatchColors(scheme)), m_eyedropper(showEyedropper), m_theme(theme)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Leaves at least 8 pixels around the circle and stops growing at 72. An area of 80 × 72
        // gives min(72, 72 - 16) = 56, placed at 12, 8.
        const double side = std::min(72.0, std::min(width(), height()) - 16.0);
        const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
        QPainterPath clip;
        clip.addEllipse(circle);
        p.setClipPath(clip);
        // Two columns without spacing: one tall cell beside two small ones.
        const RenderGrid grid(2, 0, 0);
        const auto cells = grid.layout({{1, 2}, {1, 1}, {1, 1}}, [](int, double) { return 0.0; }, side).cells;
        // The cells are relative to the grid's own origin, hence the shift to the circle. Their
        // order pairs with swatchColors, so the primary colour fills the tall cell, and both lists
        // must hold three entries.
        for (int i = 0; i < 3; ++i)
            p.fillRect(cells[i].translated(circle.topLeft()), m_colors[i]);
        // The eyedropper sits in the bottom right corner, outside the circle, and would be cut
        // away if the clip stayed on.
        p.setClipping(false);
        if (m_eyedropper)
            p.drawPixmap(width() - 4 - 20, height() - 4 - 20,
                         Icons::pixmap(QStringLiteral("eyedropper"), m_theme.colorScheme().onSurfaceVariant, 20));
    }

private:
    QList<QColor> m_colors;
    bool m_eyedropper;
    Theme m_theme;
};

// The alignment keeps the badge at its own size in the middle of whatever space the card gives the
// box.
QWidget* centredSelectIcon(const Theme& theme)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(new SelectIcon(theme), 0, Qt::AlignCenter);
    return box;
}

}  // namespace

ColorScheme ColorSchemeBox::schemeFor(std::optional<QColor> primaryColor, Brightness brightness,
                                      const ColorScheme& systemScheme)
{
    // The brightness matters only for a seed; the system scheme is returned as it is.
    if (primaryColor)
        return ColorScheme::fromSeed(primaryColor->rgba(), brightness);
    return systemScheme;
}

// Gives three colours in every case, which Swatch relies on when it indexes them. An invalid
// tertiary is replaced by the secondary, so both small cells then look alike.
QList<QColor> ColorSchemeBox::swatchColors(const ColorScheme& scheme)
{
    const QColor tertiary = scheme.tertiary.isValid() ? scheme.tertiary : scheme.secondary;
    return {scheme.primary, scheme.secondary, tertiary};
}

// Resolves the scheme before the card is built. A missing seed also turns on the eyedropper, which
// marks the choice that follows the system.
ColorSchemeBox::ColorSchemeBox(std::optional<QColor> primaryColor, bool isSelected, std::function<void()> onPressed,
                               const Theme& theme, const ColorScheme& systemScheme, QWidget* parent)
    : ColorSchemeBox(schemeFor(primaryColor, theme.colorScheme().brightness, systemScheme), !primaryColor, isSelected,
                     std::move(onPressed), theme, parent)
{
}

// The scheme is generated once (costly for a seed) and serves the card, its badge and the swatch.
ColorSchemeBox::ColorSchemeBox(const ColorScheme& scheme, bool showEyedropper, bool isSelected,
                               std::function<void()> onPressed, const Theme& theme, QWidget* parent)
    : CommonCard({false, isSelected, std::move(onPressed), centredSelectIcon(Theme::withScheme(scheme)), nullptr,
                  std::nullopt, CommonCardType::filled, 12},
                 Theme::withScheme(scheme), parent),
      m_scheme(scheme)
{
    setObjectName(QStringLiteral("colorSchemeBox"));
    auto* swatch = new Swatch(m_scheme, showEyedropper, theme);
    swatch->setParent(this);
    // Depends on CommonCard using a QVBoxLayout, as the cast gives null for another kind. Index 0
    // with stretch 1 puts the swatch first and lets it take the spare height.
    qobject_cast<QVBoxLayout*>(layout())->insertWidget(0, swatch, 1);
    layout()->setContentsMargins(8, 8, 8, 8);
}

NullStatus::NullStatus(const QString& label, const Theme& theme, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(label);
    text->setObjectName(QStringLiteral("nullStatusLabel"));
    const TextStyle style = theme.textTheme().titleMedium.toBold();
    text->setFont(theme.font(style));
    // Centres the wrapped lines within the label; the alignment given to addWidget below centres
    // the label within the widget.
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text, 0, Qt::AlignCenter);
}

ActivateBox::ActivateBox(QWidget* child, bool active, QWidget* parent) : QWidget(parent), m_child(child), m_active(active)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    setActive(active);
}

void ActivateBox::setActive(bool active)
{
    m_active = active;
    // The child keeps drawing; only pointer input stops reaching it and its children.
    m_child->setAttribute(Qt::WA_TransparentForMouseEvents, !active);
    // Walks descendants at every depth, not just the direct children.
    for (auto* w : m_child->findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents, !active);
}

FloatWrapper::FloatWrapper(QWidget* floatingActionButton, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(floatingActionButton);
}

// Uses no layout because the two parts have to overlap: the floating one is raised above the
// child, and resizeEvent sets both geometries.
FloatLayout::FloatLayout(FloatWrapper* floating, QWidget* child, QWidget* parent)
    : QWidget(parent), m_floating(floating), m_child(child)
{
    m_child->setParent(this);
    m_floating->setParent(this);
    m_floating->raise();
}

void FloatLayout::resizeEvent(QResizeEvent*)
{
    m_child->setGeometry(rect());
    // The hint already includes the wrapper's margins. A 56 pixel button gives 88 × 88, which in
    // an area of 400 × 600 goes to 312, 512 and leaves the button 16 from both edges.
    const QSize hint = m_floating->sizeHint();
    m_floating->setGeometry(width() - hint.width(), height() - hint.height(), hint.width(), hint.height());
}

CommonScrollBar::CommonScrollBar(QWidget* content, const Theme& theme, QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("commonScrollBar"));
    setWidget(content);
    // The content follows the viewport's size instead of keeping its own, and scrolls only once
    // its minimum height exceeds it.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const ColorScheme& s = theme.colorScheme();
    // The track's colour is written with its alpha, the handle's without. The zero heights remove
    // the arrow buttons at the ends.
    verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { width: 8px; background: %1; border-radius: 4px; }"
                       "QScrollBar::handle:vertical { background: %2; border-radius: 4px; min-height: 24px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }")
            .arg(ColorExtension::toSoft(s.onSurface).name(QColor::HexArgb), s.outline.name()));
    // Left button drags on the viewport become scroll gestures, which is what lets the content
    // itself be dragged.
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
}

}  // namespace veskar
