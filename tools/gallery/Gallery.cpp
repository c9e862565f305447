#include "Gallery.h"

#include "l10n/AppLocalizations.h"
#include "l10n/CatalogueRuntime.h"
#include "widgets/CommonCard.h"
#include "widgets/DonutChart.h"
#include "widgets/EmojiText.h"
#include "widgets/FadeBoxes.h"
#include "widgets/Grid.h"
#include "widgets/Icons.h"
#include "widgets/ListItem.h"
#include "widgets/SmallComponents.h"
#include "widgets/SplashView.h"
#include "widgets/TooltipText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar {
namespace {

constexpr QRgb kPurpleSeed = 0xFF6750A4;
constexpr QRgb kTealSeed = 0xFF00897B;

// The texts of the language the gallery was started in.
const AppLocalizations& texts()
{
    return CatalogueRuntime::instance().current();
}

/// Dialogs of the gallery: the stock input dialog; pages are not opened.
class GalleryHost : public ListItemHost {
public:
    QCoro::Task<std::optional<QString>> showInputDialog(InputDelegate d) override
    {
        bool ok = false;
        const QString text = QInputDialog::getText(nullptr, d.title, d.title, QLineEdit::Normal, d.value, &ok);
        co_return ok ? std::optional<QString>(text) : std::nullopt;
    }
    QCoro::Task<std::optional<QVariant>> showOptionsDialog(OptionsDelegate) override { co_return std::nullopt; }
    ViewMode viewMode() const override { return ViewMode::desktop; }
    void openContainer(QWidget*, const OpenDelegate&) override {}
    void showExtendPage(const OpenDelegate&) override {}
};

GalleryHost& host()
{
    static GalleryHost h;
    return h;
}

// A part of a panel: a box with the panel's side margins around its layout.
template<typename Layout>
std::pair<QWidget*, Layout*> part(int spacing = -1)
{
    auto* box = new QWidget;
    auto* layout = new Layout(box);
    layout->setContentsMargins(16, 4, 16, 4);
    layout->setSpacing(spacing);
    return {box, layout};
}

QLabel* caption(const QString& text, const Theme& theme)
{
    auto* label = new QLabel(text);
    label->setFont(theme.font(theme.textTheme().titleMedium));
    label->setContentsMargins(16, 12, 16, 4);
    return label;
}

QWidget* roleSwatches(const Theme& theme)
{
    const ColorScheme& s = theme.colorScheme();
    const QList<std::pair<const char*, QColor>> roles = {
        {"primary", s.primary}, {"onPrimary", s.onPrimary}, {"primaryContainer", s.primaryContainer},
        {"secondary", s.secondary}, {"secondaryContainer", s.secondaryContainer}, {"tertiary", s.tertiary},
        {"tertiaryContainer", s.tertiaryContainer}, {"error", s.error}, {"surface", s.surface},
        {"surfaceContainer", s.surfaceContainer}, {"onSurfaceVariant", s.onSurfaceVariant}, {"outline", s.outline},
    };
    const auto [box, grid] = part<QGridLayout>(4);
    for (int i = 0; i < roles.size(); ++i) {
        auto* chip = new QLabel(QString::fromUtf8(roles[i].first));
        chip->setAlignment(Qt::AlignCenter);
        chip->setFixedHeight(28);
        const QColor fg = roles[i].second.lightnessF() > 0.55 ? QColor(Qt::black) : QColor(Qt::white);
        chip->setStyleSheet(QStringLiteral("background:%1; color:%2; border-radius:6px; font-size:10px;")
                                .arg(roles[i].second.name(), fg.name()));
        grid->addWidget(chip, i / 3, i % 3);
    }
    return box;
}

QWidget* artwork(const Theme& theme)
{
    const auto [row, layout] = part<QHBoxLayout>();
    for (const auto& [path, size] : {std::pair{QStringLiteral(":/veskar/logo.svg"), 64},
                                     std::pair{QStringLiteral(":/veskar/tray.svg"), 32},
                                     std::pair{QStringLiteral(":/veskar/tray-active.svg"), 32}}) {
        auto* picture = new QLabel;
        picture->setPixmap(Icons::artwork(path, size));
        layout->addWidget(picture);
    }
    for (const char* name : {"check", "close", "eyedropper", "palette", "tune", "info", "globe", "chevron", "add"}) {
        auto* icon = new QLabel;
        icon->setPixmap(Icons::pixmap(QString::fromUtf8(name), theme.colorScheme().primary, 20));
        layout->addWidget(icon);
    }
    layout->addStretch();
    return row;
}

QWidget* settingsList(const Theme& theme)
{
    auto title = [&](const QString& text) { return ListItem::titleLabel(text, theme); };
    QList<QWidget*> rows;
    {
        ListItem::Config c;
        auto* leading = new QLabel;
        leading->setPixmap(Icons::pixmap(QStringLiteral("tune"), theme.colorScheme().onSurfaceVariant, 24));
        c.leading = leading;
        c.title = title(QStringLiteral("General"));
        c.subtitle = ListItem::subtitleLabel(QStringLiteral("Log level, user agent, test address"), theme);
        c.onTap = [] {};
        rows.append(new ListItem(c, Delegate{}, theme));
    }
    {
        ListItem::Config c;
        c.title = title(QStringLiteral("Allow LAN"));
        rows.append(new ListItem(c, SwitchDelegate{true, {}}, theme));
    }
    {
        ListItem::Config c;
        c.title = title(QStringLiteral("IPv6"));
        rows.append(new ListItem(c, SwitchDelegate{false, {}}, theme));
    }
    for (const char* mode : {"Rule", "Global"}) {
        ListItem::Config c;
        c.title = title(QString::fromUtf8(mode));
        rows.append(new ListItem(c, RadioDelegate{QString::fromUtf8(mode), QStringLiteral("Rule"), {}}, theme, &host()));
    }
    {
        ListItem::Config c;
        c.title = title(QStringLiteral("Mixed port"));
        auto* value = new QLabel(QStringLiteral("7890"));
        c.trailing = value;
        rows.append(new ListItem(c, InputDelegate{QStringLiteral("Mixed port"), QStringLiteral("7890"), std::nullopt, {}, {}},
                                 theme, &host()));
    }
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (QWidget* w : generateSection(rows, QStringLiteral("Network settings of this device"), theme))
        column->addWidget(w);
    return box;
}

QWidget* cards(const Theme& theme)
{
    const auto [box, grid] = part<QGridLayout>(8);
    auto* body = new QLabel(QStringLiteral("  12.4 GB used of 100 GB"));
    body->setContentsMargins(16, 8, 16, 16);
    auto* card = new CommonCard({true, false, [] {}, nullptr, body, Info{QStringLiteral("Traffic usage"), QStringLiteral("info")},
                                 CommonCardType::filled, 12},
                                theme);
    grid->addWidget(card, 0, 0, 1, 2);
    grid->addWidget(new SettingTextCard(QStringLiteral("Standard"), true, [] {}, theme), 1, 0);
    grid->addWidget(new SettingTextCard(QStringLiteral("Compact"), false, [] {}, theme), 1, 1);
    auto* swatches = new QWidget;
    auto* swatchRow = new QHBoxLayout(swatches);
    swatchRow->setContentsMargins(0, 0, 0, 0);
    const ColorScheme system = ColorScheme::forSystem(std::nullopt, std::nullopt, theme.colorScheme().brightness);
    swatchRow->addWidget(new ColorSchemeBox(std::nullopt, false, [] {}, theme, system));
    swatchRow->addWidget(new ColorSchemeBox(QColor(kPurpleSeed), true, [] {}, theme, system));
    swatchRow->addWidget(new ColorSchemeBox(QColor(kTealSeed), false, [] {}, theme, system));
    swatchRow->addWidget(new ColorSchemeBox(QColor(0xFFE91E63), false, [] {}, theme, system));
    for (int i = 0; i < swatchRow->count(); ++i)
        swatchRow->itemAt(i)->widget()->setFixedSize(88, 88);
    swatchRow->addStretch();
    grid->addWidget(swatches, 2, 0, 1, 2);
    return box;
}

QWidget* smallParts(const Theme& theme)
{
    const auto [box, column] = part<QVBoxLayout>(8);
    auto* chips = new QHBoxLayout;
    auto* add = new CommonChip(QStringLiteral("Add rule"), [] {}, ChipType::action, QStringLiteral("add"), theme);
    auto* del = new CommonChip(QStringLiteral("example.com"), [] {}, ChipType::delete_, QStringLiteral("globe"), theme);
    add->setFixedSize(add->sizeHint());
    del->setFixedSize(del->sizeHint());
    chips->addWidget(add);
    chips->addWidget(del);
    chips->addStretch();
    column->addLayout(chips);
    column->addWidget(new KeyValueRow({QStringLiteral("Expires"), QStringLiteral("2027-01-31"), {}, {}, 1, false, 1}, theme));
    column->addWidget(new KeyValueRow({QStringLiteral("Subscription address of the managed profile"),
                                       QStringLiteral("https://config.example.net/subscribe/token/abcdef"), {}, {}, 1, true, 2},
                                      theme));
    column->addWidget(new EmojiText(QString::fromUtf8("\U0001F1EF\U0001F1F5 Tokyo 01 \U0001F468\u200D\U0001F469\u200D\U0001F467 "
                                                      "\u9999\u6e2f \u6771\u4eac \uc11c\uc6b8 \u2708\uFE0F \U0001F680"),
                                    theme.textTheme().bodyLarge.withColor(theme.colorScheme().onSurface), theme, 1));
    auto* buttons = new QHBoxLayout;
    auto* filled = new QPushButton(QStringLiteral("Connect"));
    auto* outlined = new QPushButton(QStringLiteral("Cancel"));
    outlined->setProperty("outlined", true);
    auto* field = new QLineEdit;
    field->setPlaceholderText(QStringLiteral("Search proxies"));
    buttons->addWidget(filled);
    buttons->addWidget(outlined);
    buttons->addWidget(field, 1);
    column->addLayout(buttons);
    auto* null = new NullStatus(QStringLiteral("No profiles yet"), theme);
    null->setFixedHeight(56);
    column->addWidget(null);
    return box;
}

QWidget* gridAndChart(const Theme& theme)
{
    const auto [box, row] = part<QHBoxLayout>(12);
    auto* grid = new Grid(4, 8, 8);
    const QList<std::pair<int, int>> spans = {{2, 2}, {1, 1}, {1, 1}, {2, 1}, {4, 1}};
    int i = 0;
    for (const auto& [columns, rows] : spans) {
        auto* cell = new QLabel(QStringLiteral("%1 x %2").arg(columns).arg(rows));
        cell->setAlignment(Qt::AlignCenter);
        const QColor bg = i++ % 2 ? theme.colorScheme().tertiaryContainer : theme.colorScheme().primaryContainer;
        cell->setStyleSheet(QStringLiteral("background:%1; border-radius:8px;").arg(bg.name()));
        grid->addItem(new GridItem(cell, columns, rows));
    }
    grid->setFixedWidth(240);
    row->addWidget(grid);
    auto* chart = new DonutChart({{3.2e9 + 1, theme.colorScheme().primary}, {9.1e9 + 1, theme.colorScheme().tertiary}}, 300);
    chart->setFixedSize(120, 120);
    row->addWidget(chart, 0, Qt::AlignTop);
    row->addStretch();
    return box;
}

QWidget* splash()
{
    auto* view = new SplashView({{QStringLiteral("Syncing time"), QStringLiteral("Fetching configuration"),
                                  QStringLiteral("Checking availability"), QStringLiteral("Cannot connect to the server")},
                                 true, QStringLiteral("error: timeout\nstack:\n#0 probe"), [] {}},
                                texts());
    view->setFixedHeight(520);
    return view;
}

}  // namespace

Gallery::Gallery(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("gallery"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const std::pair<const char*, Theme> themes[] = {
        {"Purple seed, light", Theme::make(kPurpleSeed, Brightness::light)},
        {"Purple seed, dark", Theme::make(kPurpleSeed, Brightness::dark)},
        {"Teal seed, light", Theme::make(kTealSeed, Brightness::light)},
        {"Teal seed, dark (pure black)", Theme::make(kTealSeed, Brightness::dark, true)},
    };
    for (const auto& [title, theme] : themes)
        layout->addWidget(panel(QString::fromUtf8(title), theme));
}

QWidget* Gallery::panel(const QString& title, const Theme& theme)
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("galleryPanel"));
    panel->setFixedWidth(440);
    panel->setPalette(theme.palette());
    panel->setAutoFillBackground(true);
    panel->setFont(theme.font());
    panel->setStyleSheet(theme.styleSheet());
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(4);
    auto* heading = new QLabel(title);
    heading->setFont(theme.font(theme.textTheme().titleLarge));
    heading->setContentsMargins(16, 16, 16, 4);
    column->addWidget(heading);
    column->addWidget(roleSwatches(theme));
    column->addWidget(artwork(theme));
    column->addWidget(settingsList(theme));
    column->addWidget(caption(QStringLiteral("Cards and colour choices"), theme));
    column->addWidget(cards(theme));
    column->addWidget(caption(QStringLiteral("Chips, rows and text"), theme));
    column->addWidget(smallParts(theme));
    column->addWidget(caption(QStringLiteral("Span grid and donut chart"), theme));
    column->addWidget(gridAndChart(theme));
    column->addWidget(caption(QStringLiteral("Start-up screen"), theme));
    column->addWidget(splash());
    column->addStretch();
    return panel;
}

}  // namespace veskar
