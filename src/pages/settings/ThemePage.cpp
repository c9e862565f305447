/*
 * Builds the page where the user picks the theme mode, the seed colour and pure black, and keeps
 * it in step with the stored theme. A click goes through writeTheme, which hands one ThemeRules
 * change to the themeSetting provider; the provider's changed signal then runs refresh, which
 * marks the selected cards from the stored value. No click handler marks a card itself, so the
 * selection shown comes from the store. The constructor fills m_modes, m_modeLabels and m_colors
 * in the order of the ThemeRules lists, and retranslate and refresh rely on those positions.
 */
#include "pages/settings/ThemePage.h"

#include "control/StateProviders.h"
#include "l10n/AppLocalizations.h"
#include "pages/settings/SettingsContext.h"
#include "pages/settings/ThemeRules.h"
#include "pages/shared/ThemeMenu.h"
#include "widgets/ColorSchemeBox.h"
#include "widgets/CommonCard.h"
#include "widgets/CommonScrollBar.h"
#include "widgets/IconView.h"
#include "widgets/InfoHeader.h"
#include "widgets/PlainLabel.h"
#include "widgets/SwitchRow.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veskar {
namespace {

// The preview card's empty body.
constexpr int kPreviewHeight = 200;
// The side of a colour box in the strip.
constexpr int kColorBoxSide = 64;

// Applies change to the theme that the provider passes in at the update, not to a copy taken when
// the page was built, so choosing dark and then pure black keeps both. The wrapper returns a
// filled optional each time. It holds change by reference, which is good only until this function
// returns.
void writeTheme(StateProviders& providers, const std::function<ThemeProps(const ThemeProps&)>& change)
{
    providers.themeSetting.update(
        [&change](const ThemeProps& theme) -> std::optional<ThemeProps> { return change(theme); });
}

}  // namespace

ThemePage::ThemePage(const SettingsContext& context, QWidget* parent) : Themed<QWidget>(parent), m_context(context)
{
    setObjectName(QStringLiteral("themePage"));
    const ThemeTokens::Spacing& spacing = theme().tokens().spacing;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(spacing.l, spacing.l, spacing.l, spacing.l);
    column->setSpacing(spacing.s);

    auto* previewBody = new QWidget;
    previewBody->setFixedHeight(kPreviewHeight);
    m_preview = new CommonCard(previewBody);
    m_preview->setObjectName(QStringLiteral("themePreview"));
    m_preview->setType(CommonCardType::filled);
    m_preview->setPressable(false);
    column->addWidget(m_preview);
    column->addSpacing(spacing.l);

    m_modeHeader = new InfoHeader(Info{}, QMargins(0, spacing.s, 0, spacing.s));
    column->addWidget(m_modeHeader);
    auto* modes = new QHBoxLayout;
    modes->setSpacing(spacing.s);
    for (const ThemeRules::ModeCard& card : ThemeRules::modeCards()) {
        auto* body = new QWidget;
        auto* inner = new QHBoxLayout(body);
        inner->setContentsMargins(spacing.m, spacing.m, spacing.m, spacing.m);
        inner->setSpacing(spacing.s);
        inner->addWidget(new IconView(card.icon));
        auto* label = new PlainLabel;
        inner->addWidget(label, 1);
        auto* mode = new CommonCard(body);
        mode->setObjectName(QStringLiteral("modeCard_") + enumName(card.mode));
        mode->setType(CommonCardType::filled);
        mode->setPressable(true);
        // Captured by value, so each card's handler keeps its own mode.
        const ThemeMode chosen = card.mode;
        connect(mode, &CommonCard::clicked, this, [this, chosen] {
            writeTheme(m_context.providers, [chosen](const ThemeProps& t) { return ThemeRules::withMode(t, chosen); });
        });
        modes->addWidget(mode, 1);
        // Card and label are appended together, so position i in both lists belongs to
        // modeCards()[i]: refresh compares i with the selected index, and retranslate takes the
        // text of label i from card i.
        m_modes.append(mode);
        m_modeLabels.append(label);
    }
    column->addLayout(modes);
    column->addSpacing(spacing.l);

    m_colorHeader = new InfoHeader(Info{}, QMargins(0, spacing.s, 0, spacing.s));
    column->addWidget(m_colorHeader);
    auto* strip = new QWidget;
    auto* boxes = new QHBoxLayout(strip);
    boxes->setContentsMargins(0, 0, 0, spacing.s);
    boxes->setSpacing(spacing.s);
    const QList<std::optional<quint32>>& colors = ThemeRules::colors();
    for (qsizetype i = 0; i < colors.size(); ++i) {
        const std::optional<quint32> value = colors[i];
        // The number is read as alpha, red, green and blue from the top byte down, so 0xFF0000FF
        // becomes an opaque blue. An entry without a value passes no seed, which is how the box
        // for the desktop's colour is told apart.
        const std::optional<QColor> seed = value ? std::optional(QColor::fromRgba(*value)) : std::nullopt;
        auto* box = new ColorSchemeBox(seed, m_context.providers.appSchemes.value());
        box->setObjectName(QStringLiteral("colorBox_%1").arg(i));
        box->setFixedSize(kColorBoxSide, kColorBoxSide);
        // Read as the colour dialog reads its circles.
        box->setAccessibleName(ThemeMenu::colorName(value));
        connect(box, &CommonCard::clicked, this, [this, value] {
            writeTheme(m_context.providers, [value](const ThemeProps& t) { return ThemeRules::withColor(t, value); });
        });
        boxes->addWidget(box);
        m_colors.append(box);
    }
    boxes->addStretch();
    auto* stripScroll = new QScrollArea;
    stripScroll->setObjectName(QStringLiteral("colorStrip"));
    // Tab goes to the swatches inside, which the strip scrolls to; the strip itself shows nothing
    // when focused.
    stripScroll->setFocusPolicy(Qt::NoFocus);
    stripScroll->setWidget(strip);
    // With spare width the strip fills the viewport and the stretch behind the boxes takes the
    // rest. When the boxes need more, their fixed sizes keep the strip wide and it scrolls.
    stripScroll->setWidgetResizable(true);
    stripScroll->setFrameShape(QFrame::NoFrame);
    stripScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stripScroll->setHorizontalScrollBar(new CommonScrollBar(Qt::Horizontal));
    // The boxes and the strip's bottom margin need 64 + spacing.s, so spacing.l - spacing.s is
    // left for the scroll bar. If l were 16 and s were 8, that would be 80 in all with 8 for the
    // bar.
    stripScroll->setFixedHeight(kColorBoxSide + spacing.l);
    column->addWidget(stripScroll);

    m_pureBlack = new SwitchRow;
    m_pureBlack->setObjectName(QStringLiteral("pureBlackRow"));
    auto* contrast = new IconView(QStringLiteral("contrast"));
    // Given as a function of the theme instead of a fixed colour, so the icon's colour can be
    // worked out again for another theme.
    contrast->setColor([](const Theme& t) { return t.colorScheme().primary; });
    m_pureBlack->setLeading(contrast);
    connect(m_pureBlack, &SwitchRow::toggled, this, [this](bool on) {
        writeTheme(m_context.providers, [on](const ThemeProps& t) { return ThemeRules::withPureBlack(t, on); });
    });
    column->addWidget(m_pureBlack);
    column->addStretch();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("themeScroll"));
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    connect(&m_context.providers.themeSetting, &Watchable::changed, this, &ThemePage::refresh);
    // Only the first box, the one without a value, depends on the desktop's schemes after it is
    // built. first() needs a non-empty list, so the palette must keep at least that entry.
    connect(&m_context.providers.appSchemes, &Watchable::changed, this,
        [this] { m_colors.first()->setSystemColorSchemes(m_context.providers.appSchemes.value()); });
    // The base constructor cannot reach this class's override, so the texts are set here, once the
    // widgets they go to exist.
    retranslate();
    refresh();
}

ThemePage::~ThemePage() = default;

void ThemePage::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    m_preview->setInfo(Info{texts.preview(), QStringLiteral("palette")});
    m_modeHeader->setInfo(Info{texts.themeMode(), QStringLiteral("brightness")});
    m_colorHeader->setInfo(Info{texts.themeColor(), QStringLiteral("palette")});
    const QList<ThemeRules::ModeCard>& cards = ThemeRules::modeCards();
    for (qsizetype i = 0; i < cards.size(); ++i) {
        m_modeLabels[i]->setText(texts.lookupKey(cards[i].labelKey));
    }
    m_pureBlack->setTitle(texts.pureBlackMode());
}

void ThemePage::refresh()
{
    // Each comparison both marks and clears, so one pass moves the selection. An index of -1
    // equals no position and leaves its whole group unselected.
    const ThemeRules::View view = ThemeRules::view(m_context.providers.themeSetting.value());
    for (qsizetype i = 0; i < m_modes.size(); ++i) {
        m_modes[i]->setSelected(i == view.selectedMode);
    }
    for (qsizetype i = 0; i < m_colors.size(); ++i) {
        m_colors[i]->setSelected(i == view.selectedColor);
    }
    m_pureBlack->setValue(view.pureBlack);
}

}  // namespace veskar
