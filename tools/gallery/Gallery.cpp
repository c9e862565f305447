/*
 * Builds a window with a row of controls above a light and a dark panel, which share one
 * GalleryHost and one GalleryDashboard. The controls don't touch the panels: they set a new theme
 * on the application's ThemeHost, and its themeChanged signal leads back to showSelection(), which
 * brings the controls in line with the theme. The header has to be built before the first
 * showSelection(), since it fills m_seeds and m_pureBlack.
 */
#include "Gallery.h"

#include "GalleryDashboard.h"
#include "GalleryPanel.h"

#include "widgets/ColorSchemeBox.h"
#include "widgets/FlowLayout.h"
#include "widgets/ListItem.h"
#include "widgets/SwitchRow.h"
#include "widgets/ThemeHost.h"
#include "widgets/TooltipText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace veskar {
namespace {

// The empty entry stands for the system's colour. The order matters: header() adds one box per
// entry, and showSelection() pairs m_seeds[i] with kChoices[i].
const std::optional<QRgb> kChoices[] = {std::nullopt, 0xFF6750A4, 0xFF00897B, 0xFFE91E63, 0xFFFFB300};

}  // namespace

Gallery::Gallery(QWidget* parent) : QWidget(parent), m_host(this), m_dashboard(std::make_unique<GalleryDashboard>())
{
    setObjectName(QStringLiteral("gallery"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header());
    auto* panels = new QHBoxLayout;
    panels->setSpacing(0);
    for (Brightness brightness : {Brightness::light, Brightness::dark}) {
        auto* panel = new GalleryPanel(brightness, &m_host, m_dashboard.get());
        m_panels.append(panel);
        panels->addWidget(panel);
    }
    column->addLayout(panels);
    connect(&ThemeHost::application(), &ThemeHost::themeChanged, this, &Gallery::showSelection);
    showSelection();
}

QWidget* Gallery::header()
{
    auto* box = new QWidget;
    const auto& spacing = ThemeHost::of(box).tokens().spacing;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(spacing.l, spacing.l, spacing.l, spacing.s);
    row->setSpacing(spacing.l);
    auto* title = new TooltipText(QStringLiteral("Veskar UI kit: pick a colour, every component follows"),
        [](const Theme& t) { return t.textTheme().titleLarge; });
    row->addWidget(title, 1);
    auto* seeds = new QWidget;
    auto* seedRow = new FlowLayout(seeds, spacing.s, spacing.s);
    for (const auto& seed : kChoices) {
        auto* choice = new ColorSchemeBox(seed ? std::optional<QColor>(QColor::fromRgba(*seed)) : std::nullopt);
        choice->setObjectName(QStringLiteral("seedChoice"));
        // The seed is captured by value and the system colour is looked up at the click, so it is
        // current then. Brightness, pure black and tokens are carried over, as Theme::make()
        // starts a new theme.
        connect(choice, &ColorSchemeBox::clicked, this, [seed] {
            const Theme current = ThemeHost::application().theme();
            const QRgb chosen = seed.value_or(ColorScheme::systemSeed({}, current.brightness()));
            ThemeHost::application().setTheme(
                Theme::make(chosen, current.brightness(), current.pureBlack()).withTokens(current.tokens()));
        });
        m_seeds.append(choice);
        seedRow->addWidget(choice);
    }
    row->addWidget(seeds);
    m_pureBlack = new SwitchRow(QStringLiteral("Pure black"), ThemeHost::application().theme().pureBlack());
    connect(m_pureBlack, &SwitchRow::toggled, this, [](bool on) {
        const Theme current = ThemeHost::application().theme();
        ThemeHost::application().setTheme(
            Theme::make(current.seed(), current.brightness(), on).withTokens(current.tokens()));
    });
    row->addWidget(m_pureBlack);
    return box;
}

// Without this the panels would go as children in the QWidget destructor, which runs after the
// members, m_dashboard among them, are destroyed.
Gallery::~Gallery()
{
    // The dashboards read the store until they are gone.
    qDeleteAll(m_panels);
}

bool Gallery::isSettled() const
{
    return std::all_of(m_panels.begin(), m_panels.end(), [](const GalleryPanel* p) { return p->isSettled(); });
}

void Gallery::showSelection()
{
    const QRgb seed = ThemeHost::application().theme().seed();
    const QRgb system = ColorScheme::systemSeed({}, ThemeHost::application().theme().brightness());
    bool shown = false;
    // Only the first match is selected. If the system colour is 0xFF6750A4 and so is the theme's
    // seed, box 0 is marked and box 1, with the same colour, is not.
    for (int i = 0; i < m_seeds.size(); ++i) {
        const bool chosen = !shown && kChoices[i].value_or(system) == seed;
        m_seeds[i]->setSelected(chosen);
        shown = shown || chosen;
    }
    m_pureBlack->setValue(ThemeHost::application().theme().pureBlack());
}

void Gallery::showFocus()
{
    if (auto* row = m_panels.first()->findChild<SwitchRow*>())
        row->setFocus(Qt::TabFocusReason);
}

}  // namespace veskar
