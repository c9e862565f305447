/*
 * Builds one panel of the widget gallery in a given brightness: the constructor derives the
 * panel's theme, calls one builder method per section and stacks the results in two columns. Looks
 * that normally need a pointer are set by hand, and some animations are jumped to their end or
 * held part-way, so that the panel shows a steady picture. Some widgets are also kept in members
 * for later use. One row is opened by a timer after construction, which isSettled() takes into
 * account, and the destructor releases a coroutine that pageFrame() leaves waiting.
 */
#include "GalleryPanel.h"

#include "GalleryDashboard.h"
#include "GalleryLongList.h"
#include "RoleSwatches.h"

#include "l10n/AppLocalizations.h"
#include "l10n/CatalogueRuntime.h"
#include "pages/home/CommonNavigationBar.h"
#include "pages/home/Navigation.h"
#include "platform/Clock.h"
#include "widgets/ActionType.h"
#include "widgets/ActivateBox.h"
#include "widgets/ColorSchemeBox.h"
#include "widgets/CommonCard.h"
#include "widgets/CommonChip.h"
#include "widgets/CommonPopupMenu.h"
#include "widgets/CommonScaffold.h"
#include "widgets/CommonScrollBar.h"
#include "widgets/DonutChart.h"
#include "widgets/EmojiText.h"
#include "widgets/EntrancePlayer.h"
#include "widgets/FadeBox.h"
#include "widgets/FadeScaleBox.h"
#include "widgets/FadeScaleEnterBox.h"
#include "widgets/FloatLayout.h"
#include "widgets/FloatWrapper.h"
#include "widgets/FlowLayout.h"
#include "widgets/Grid.h"
#include "widgets/GridItem.h"
#include "widgets/IconButton.h"
#include "widgets/IconView.h"
#include "widgets/InputDialog.h"
#include "widgets/InputRow.h"
#include "widgets/KeyValueRow.h"
#include "widgets/ListHeader.h"
#include "widgets/ListItem.h"
#include "widgets/ListPage.h"
#include "widgets/ListSection.h"
#include "widgets/Navigator.h"
#include "widgets/NextClampingScrollPhysics.h"
#include "widgets/NullStatus.h"
#include "widgets/OpenContainer.h"
#include "widgets/OpenRow.h"
#include "widgets/OptionsRow.h"
#include "widgets/Radio.h"
#include "widgets/RadioRow.h"
#include "widgets/Route.h"
#include "widgets/SettingTextCard.h"
#include "widgets/Sheets.h"
#include "widgets/SplashView.h"
#include "widgets/SuperGrid.h"
#include "widgets/Switch.h"
#include "widgets/SwitchRow.h"
#include "widgets/ThemeHost.h"
#include "widgets/TooltipText.h"
#include "widgets/ValueAnimation.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace veskar {
namespace {

// colourChoices() picks these by index: 0 for the chosen box, 1 for the other one and 2 for the
// hovered one, so at least three entries must stay.
constexpr QRgb kSeeds[] = {0xFF6750A4, 0xFF00897B, 0xFFE91E63};

// The texts of the language the gallery was started in.
const AppLocalizations& texts()
{
    return CatalogueRuntime::instance().current();
}

// A row of widgets at their natural sizes, wrapping when the column is narrow.
QWidget* flow(const QList<QWidget*>& widgets)
{
    auto* box = new QWidget;
    // The spacing is read once, while the box still has no parent, and is handed to the layout as
    // plain numbers.
    const auto& spacing = ThemeHost::of(box).tokens().spacing;
    auto* layout = new FlowLayout(box, spacing.s, spacing.s);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    return box;
}

// Shows a hovered or pressed look without a pointer.
template<class W> W* hovered(W* w)
{
    // Qt sets this attribute itself when the pointer enters a widget and clears it when the
    // pointer leaves, so the look lasts until a real pointer has passed over. The same pointer
    // type is returned, so the call can be nested where a widget is being built.
    w->setAttribute(Qt::WA_UnderMouse);
    return w;
}

// The style is a function of the theme instead of a fixed font and colour, so the caption can be
// styled for whichever theme it is handed.
QWidget* caption(const QString& text)
{
    auto* label = new TooltipText(text,
        [](const Theme& t) { return t.textTheme().labelMedium.withColor(t.colorScheme().onSurfaceVariant); });
    return label;
}

// Puts the caption under the widget. Adding the widget to the layout makes the box its parent, so
// a pointer kept elsewhere, such as splash or systemBox, is valid only as long as this box lives.
QWidget* labelled(const QString& text, QWidget* widget)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ThemeHost::of(box).tokens().spacing.xs);
    column->addWidget(widget);
    column->addWidget(caption(text));
    return box;
}

// Passed by name as the style function of the texts in cards() and editGrid(), which keeps the two
// sections alike.
TextStyle cardText(const Theme& t)
{
    return t.textTheme().bodyMedium;
}

}  // namespace

// The theme has to be derived before the sections are built, because several builders read their
// sizes from the panel's own theme. The host goes to the list rows alone, and a null dashboard
// simply leaves its section out.
GalleryPanel::GalleryPanel(Brightness brightness, ListItemHost* host, const GalleryDashboard* dashboard,
    QWidget* parent)
    : QWidget(parent), m_brightness(brightness)
{
    setObjectName(brightness == Brightness::dark ? QStringLiteral("darkPanel") : QStringLiteral("lightPanel"));
    // A child widget does not paint its background by default, so without this the window behind
    // would show through and the panel would not stand on its own brightness.
    setAutoFillBackground(true);
    // Only the brightness of the outer theme is replaced. It is captured by value, so the function
    // does not depend on this constructor's arguments after it returns.
    ThemeHost::derive(this, [brightness](const Theme& outer) { return outer.withBrightness(brightness); });
    const auto& spacing = ThemeHost::of(this).tokens().spacing;
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(spacing.l, spacing.l, spacing.l, spacing.l);
    columns->setSpacing(spacing.xl);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    for (auto* column : {left, right}) {
        column->setSpacing(spacing.m);
        // Equal stretch factors share the width evenly between the two columns.
        columns->addLayout(column, 1);
    }
    auto* heading = new TooltipText(brightness == Brightness::dark ? QStringLiteral("Dark") : QStringLiteral("Light"),
        [](const Theme& t) { return t.textTheme().titleLarge; });
    left->addWidget(heading);
    left->addWidget(section(QStringLiteral("Colour roles"), new RoleSwatches));
    left->addWidget(section(QStringLiteral("List rows"), rows(host)));
    left->addWidget(section(QStringLiteral("Switches and radios"), controls()));
    left->addWidget(section(QStringLiteral("Chips and text"), chipsAndText()));
    left->addWidget(section(QStringLiteral("Scaffold, sheet, dialog and popup menu"), pageFrame()));
    if (dashboard) {
        // Kept in a member because the end of the constructor and isSettled() both need the frame
        // again.
        dashboardFrame = dashboard->makeFrame(this);
        left->addWidget(section(QStringLiteral("Dashboard: signed in, running, narrow window"), dashboardFrame));
    }
    // Takes up the spare height, so that the sections stay together at the top when the other
    // column is taller.
    left->addStretch();
    right->addWidget(section(QStringLiteral("Cards"), cards()));
    right->addWidget(section(QStringLiteral("Colour choices"), colourChoices()));
    right->addWidget(section(QStringLiteral("Stock controls"), stockControls()));
    right->addWidget(section(QStringLiteral("Boxes, scrolling and menus"), boxes()));
    right->addWidget(section(QStringLiteral("Span grid and donut chart"), gridAndChart()));
    right->addWidget(section(QStringLiteral("Start-up screen"), startUp()));
    right->addWidget(section(QStringLiteral("Dashboard edit grid"), editGrid()));
    right->addWidget(section(QStringLiteral("Home navigation"), homeNavigation()));
    right->addWidget(section(QStringLiteral("Long list: 300 painted rows"), makeGalleryLongList()));
    right->addStretch();
    // By now the frame has moved from being a direct child of the panel into its section's box, so
    // it takes the theme at its final place in the widget tree.
    if (dashboardFrame)
        GalleryDashboard::takeTheme(dashboardFrame);
}

// Qt deletes the child widgets later, in the QWidget destructor, which is why the scaffold still
// exists while this body runs.
GalleryPanel::~GalleryPanel()
{
    // The page frame's run ends while its scaffold is whole, so the run's coroutines finish
    // instead of waiting for good.
    if (m_endlessRun)
        m_endlessRun->finish(std::nullopt);
}

// m_openingHeld is set by the single-shot timer in pageFrame(), so the event loop has to run
// before this can turn true. Without a dashboard frame that flag alone decides.
bool GalleryPanel::isSettled() const
{
    return m_openingHeld && (!dashboardFrame || GalleryDashboard::isSettled(dashboardFrame));
}

// Stacks a title over the content and takes the content into the new box. The spacing is read from
// the panel and not from the box, which has no parent yet and so is not under the panel's theme.
QWidget* GalleryPanel::section(const QString& title, QWidget* content)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ThemeHost::of(this).tokens().spacing.s);
    column->addWidget(new TooltipText(title, [](const Theme& t) { return t.textTheme().titleMedium; }));
    column->addWidget(content);
    return box;
}

// Collects the rows in one list first, because generateSection() at the end takes them together
// with their header. The host is passed only to the three rows that ask for something to be
// opened: the port, the log level and DNS.
QWidget* GalleryPanel::rows(ListItemHost* host)
{
    QList<QWidget*> items;
    auto* general = new ListItem(QStringLiteral("General"));
    general->setLeading(new IconView(QStringLiteral("tune")));
    general->setSubtitle(QStringLiteral("Log level, user agent, test address"));
    general->setTappable(true);
    items.append(general);

    auto* hover = hovered(new ListItem(QStringLiteral("Hovered row")));
    hover->setTappable(true);
    hover->setLeading(new IconView(QStringLiteral("globe")));
    items.append(hover);

    auto* plain = new ListItem(QStringLiteral("Untappable row"));
    plain->setSubtitle(QStringLiteral("Presses go to what holds it"));
    items.append(plain);

    auto* chips = new ListItem(QStringLiteral("GeoIP database"));
    // The chips are given as a wrapping flow, so they move to a second line when the row is
    // narrow.
    chips->setSubtitleWidget(flow({new CommonChip(QStringLiteral("Update"), ChipType::action, QStringLiteral("add")),
        new CommonChip(QStringLiteral("geoip.dat"), ChipType::delete_, QStringLiteral("globe"))}));
    items.append(chips);

    auto* disabled = new ListItem(QStringLiteral("Disabled row"));
    // Tappable and disabled at once, so this shows how a row looks that could be tapped if it were
    // enabled.
    disabled->setTappable(true);
    disabled->setSubtitle(QStringLiteral("Greyed, takes no taps"));
    disabled->setEnabled(false);
    items.append(disabled);

    auto* allowLan = new SwitchRow(QStringLiteral("Allow LAN"), true);
    // The row's own signal is fed back into its setter, so a toggle is stored as the new value.
    // The two switch rows after it have no such connection.
    connect(allowLan, &SwitchRow::toggled, allowLan, &SwitchRow::setValue);
    items.append(allowLan);
    items.append(new SwitchRow(QStringLiteral("IPv6"), false));
    auto* lockedSwitch = new SwitchRow(QStringLiteral("TUN (disabled)"), true);
    lockedSwitch->setEnabled(false);
    items.append(lockedSwitch);

    for (const QString& mode : {QStringLiteral("Rule"), QStringLiteral("Global")}) {
        // The mode serves as both title and value, while the last argument stays "Rule", so the
        // value matches it in the first row and differs in the second.
        auto* radio = new RadioRow(mode, mode, QStringLiteral("Rule"));
        items.append(radio);
    }
    auto* custom =
        new RadioRow(QStringLiteral("Direct (custom row)"), QStringLiteral("Direct"), QStringLiteral("Rule"));
    custom->setCustomRow(true);
    custom->setTrailing(new IconView(QStringLiteral("info")));
    // The height comes from the panel's tokens, since the row itself is not under the panel yet.
    custom->setMinimumHeight(ThemeHost::of(this).tokens().sizes.listRow);
    items.append(custom);

    auto* port = new InputRow(QStringLiteral("Mixed port"), host);
    port->setValue(QStringLiteral("7890"));
    auto* portValue = new TooltipText(port->value());
    port->setTrailing(portValue);
    // The trailing label is a widget of its own and does not follow the row's value, so the
    // handler updates both. Qt drops the connection when the row or the label is destroyed, so the
    // captured pointers are not used after that.
    connect(port, &InputRow::edited, portValue, [port, portValue](const QString& text) {
        port->setValue(text);
        portValue->setFullText(text);
    });
    items.append(port);

    auto* level = new OptionsRow(QStringLiteral("Log level"), host);
    // Options and current value are strings held in QVariant, so toString() is enough to build the
    // labels. GalleryHost calls this function for each option and once more for the current value,
    // and the two texts have to agree for the current entry to be preselected.
    level->setRequest(
        {QStringLiteral("Log level"), {QStringLiteral("debug"), QStringLiteral("info"), QStringLiteral("warning")},
            QStringLiteral("info"), [](const QVariant& v) {
                return v.toString();
            }});
    level->setTrailing(new TooltipText(QStringLiteral("info")));
    items.append(level);

    auto* dns = new OpenRow(QStringLiteral("DNS"), host);
    // The page is given as a function, so no page widget is made until something calls it. With
    // GalleryHost as the host, openContainer() and showExtendPage() have empty bodies, so neither
    // of them builds one.
    dns->setRequest({[] { return new QWidget; }, QStringLiteral("DNS"), 360, true, true, {}});
    dns->setTrailing(new IconView(QStringLiteral("chevron")));
    items.append(dns);

    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    // No spacing here, so any gap between the rows has to come from the rows themselves.
    column->setSpacing(0);
    for (QWidget* w : generateSection(items, QStringLiteral("Network settings of this device")))
        column->addWidget(w);
    auto* cut = new ListHeader(QStringLiteral("A section title far too long for the narrow space it has"));
    cut->setMaximumWidth(240);
    column->addWidget(cut);
    return box;
}

QWidget* GalleryPanel::controls()
{
    // Records every switch of this section in the member list in the order of the calls, and hands
    // it back so that it can be set up or nested further. The radios do not go through it.
    auto add = [this](Switch* s) {
        switches.append(s);
        return s;
    };
    auto* disabledOff = add(new Switch(false));
    disabledOff->setEnabled(false);
    auto* disabledOn = add(new Switch(true));
    disabledOn->setEnabled(false);
    auto* pressedOn = add(new Switch(true));
    pressedOn->setDown(true);
    auto* unselectedRadio = new Radio(false);
    auto* disabledRadio = new Radio(true);
    disabledRadio->setEnabled(false);
    // Elements of a braced list are evaluated from left to right, so the order in which switches
    // grows is fixed: disabled off, disabled on and pressed from above, then off, on and hovered
    // from this list. Moving an entry changes the indexes.
    return flow(
        {labelled(QStringLiteral("off"), add(new Switch(false))), labelled(QStringLiteral("on"), add(new Switch(true))),
            labelled(QStringLiteral("hovered"), hovered(add(new Switch(false)))),
            labelled(QStringLiteral("pressed"), pressedOn), labelled(QStringLiteral("disabled"), disabledOff),
            labelled(QStringLiteral("disabled on"), disabledOn), labelled(QStringLiteral("chosen"), new Radio(true)),
            labelled(QStringLiteral("other"), unselectedRadio),
            labelled(QStringLiteral("hovered"), hovered(new Radio(false))),
            labelled(QStringLiteral("disabled"), disabledRadio)});
}

// Shows the card in its types and states in a grid of two columns. Cards that need more than the
// card() helper offers are made first and placed afterwards.
QWidget* GalleryPanel::cards()
{
    auto text = [](const QString& s) {
        auto* t = new TooltipText(s, cardText);
        t->setMaxLines(0);
        // The inner margin is set on the text, so the helper below gives the card itself no
        // padding.
        const int inner = ThemeHost::of(t).tokens().spacing.l;
        t->setContentsMargins(inner, inner, inner, inner);
        return t;
    };
    // Captures the text helper by reference, so it must not be used after this method returns. It
    // is called only while the grid is being filled.
    auto card = [&](const QString& label, CommonCardType type, bool selected, bool pressable) {
        auto* c = new CommonCard(text(label));
        c->setType(type);
        c->setSelected(selected);
        c->setPressable(pressable);
        return c;
    };
    auto* headed = card(QStringLiteral("12.4 GB used of 100 GB"), CommonCardType::filled, false, true);
    headed->setInfo(Info{QStringLiteral("Traffic usage"), QStringLiteral("info")});
    auto* entered = new CommonCard(new FadeBox(text(QStringLiteral("Entered, then changed"))));
    entered->setEnterAnimation(true);
    entered->setPressable(true);
    auto* pressed = card(QStringLiteral("Pressed"), CommonCardType::filled, false, true);
    pressed->setDown(true);
    auto* overlayCard = card(QStringLiteral("Selected, overlay"), CommonCardType::filled, true, true);
    auto* badge = new IconView(QStringLiteral("check"));
    // Given as a function of the theme, so the badge takes its primary colour from the theme it is
    // handed.
    badge->setColor([](const Theme& t) { return t.colorScheme().primary; });
    auto* overlay = new QWidget;
    auto* corner = new QVBoxLayout(overlay);
    // With an alignment the layout keeps the badge at its natural size in the top right corner.
    // Without one it would be given the whole overlay to fill.
    corner->addWidget(badge, 0, Qt::AlignRight | Qt::AlignTop);
    overlayCard->setSelectOverlay(overlay);

    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ThemeHost::of(grid).tokens().spacing.s);
    // The last two numbers are the row and column spans, so this card fills both columns of row 0.
    // The card that enters does the same in row 6, which leaves rows 1 to 5 for pairs.
    layout->addWidget(headed, 0, 0, 1, 2);
    layout->addWidget(card(QStringLiteral("Filled"), CommonCardType::filled, false, true), 1, 0);
    layout->addWidget(card(QStringLiteral("Filled, selected"), CommonCardType::filled, true, true), 1, 1);
    layout->addWidget(hovered(card(QStringLiteral("Filled, hovered"), CommonCardType::filled, false, true)), 2, 0);
    layout->addWidget(pressed, 2, 1);
    layout->addWidget(card(QStringLiteral("Plain"), CommonCardType::plain, false, true), 3, 0);
    layout->addWidget(hovered(card(QStringLiteral("Plain, hovered"), CommonCardType::plain, false, true)), 3, 1);
    layout->addWidget(card(QStringLiteral("Not pressable (selected)"), CommonCardType::filled, true, false), 4, 0);
    layout->addWidget(overlayCard, 4, 1);
    auto* standard = new SettingTextCard(QStringLiteral("Setting, selected"));
    standard->setSelected(true);
    layout->addWidget(standard, 5, 0);
    layout->addWidget(new SettingTextCard(QStringLiteral("Setting")), 5, 1);
    layout->addWidget(entered, 6, 0, 1, 2);
    return grid;
}

// Three of the four boxes are kept in members and the hovered one stays local. The box labelled
// "system" gets nullopt, as it has no seed colour of its own.
QWidget* GalleryPanel::colourChoices()
{
    systemBox = new ColorSchemeBox(std::nullopt);
    selectedBox = new ColorSchemeBox(QColor::fromRgba(kSeeds[0]));
    selectedBox->setSelected(true);
    plainBox = new ColorSchemeBox(QColor::fromRgba(kSeeds[1]));
    auto* hoveredBox = hovered(new ColorSchemeBox(QColor::fromRgba(kSeeds[2])));
    return flow({labelled(QStringLiteral("system"), systemBox), labelled(QStringLiteral("chosen"), selectedBox),
        labelled(QStringLiteral("other"), plainBox), labelled(QStringLiteral("hovered"), hoveredBox)});
}

// Stacks the samples in a single column, so they share one width, and texts that are too long for
// it show how they are cut.
QWidget* GalleryPanel::chipsAndText()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ThemeHost::of(box).tokens().spacing.s);
    auto* disabledChip = new CommonChip(QStringLiteral("Disabled"), ChipType::action, QStringLiteral("add"));
    disabledChip->setEnabled(false);
    auto* pressedChip = new CommonChip(QStringLiteral("Pressed"), ChipType::action, QStringLiteral("add"));
    pressedChip->setDown(true);
    // The pressed and the disabled chip are made beforehand because they need a further call that
    // returns no widget, while the others can be built in place.
    column->addWidget(flow({new CommonChip(QStringLiteral("Add rule"), ChipType::action, QStringLiteral("add")),
        new CommonChip(QStringLiteral("example.com"), ChipType::delete_, QStringLiteral("globe")),
        hovered(new CommonChip(QStringLiteral("Hovered"), ChipType::action, QStringLiteral("add"))), pressedChip,
        disabledChip}));
    column->addWidget(new KeyValueRow({QStringLiteral("Expires"), QStringLiteral("2027-01-31"), {}, {}, 1, false, 1}));
    column->addWidget(new KeyValueRow({QStringLiteral("Subscription address of the managed profile"),
        QStringLiteral("https://config.example.net/subscribe/token/abcdef"), {}, {}, 1, true, 2}));
    column->addWidget(new KeyValueRow({QStringLiteral("Two lines"),
        QStringLiteral("A value that may take two lines before it is cut with an ellipsis at the end of the second"),
        {}, {}, 2, true, 2}));
    auto* fits = new TooltipText(QStringLiteral("A text that fits"));
    auto* cut = new TooltipText(QStringLiteral("A text cut with an ellipsis and a tooltip because it is far too long"));
    column->addWidget(fits);
    column->addWidget(cut);
    // Shared by both emoji texts below, so they differ only in their content and in the line
    // limit, which is 1 for the first and not given for the second.
    const auto body = [](const Theme& t) {
        return t.textTheme().bodyLarge;
    };
    // Some characters here consist of several code points, for example those tied together by the
    // joiner U+200D, so measuring and cutting must treat such a sequence as one unit.
    column->addWidget(new EmojiText(
        QString::fromUtf8("\U0001F1EF\U0001F1F5 Tokyo 01 \U0001F468\u200D\U0001F469\u200D\U0001F467 \u9999\u6e2f "
                          "\u6771\u4eac \uc11c\uc6b8 \u2708\uFE0F \U0001F680 and more text cut on one line"),
        body, 1));
    // This text brings its own line breaks and a run of three spaces, which both have to survive
    // the layout.
    column->addWidget(new EmojiText(
        QString::fromUtf8("Line one \U0001F680\nLine two with   three spaces\n\U0001F1ED\U0001F1F0 line three"), body));
    auto* null = new NullStatus(QStringLiteral("No profiles yet"));
    null->setMinimumHeight(ThemeHost::of(null).tokens().sizes.listRow);
    column->addWidget(null);
    auto* menu = new QWidget;
    auto* entries = new QVBoxLayout(menu);
    entries->setContentsMargins(0, 0, 0, 0);
    for (const auto& [label, type] : {std::pair{QStringLiteral("Edit"), ActionType::primary},
             std::pair{QStringLiteral("Delete"), ActionType::danger}}) {
        auto* row = new ListItem(label);
        auto* icon = new IconView(type == ActionType::danger ? QStringLiteral("close") : QStringLiteral("tune"));
        // The function outlives this pass of the loop, so it keeps its own copy of the type. Icon
        // and title both ask actionTypeColor() for that type, which keeps them in one colour.
        icon->setColor([type = type](const Theme& t) { return actionTypeColor(type, t.colorScheme()); });
        row->setLeading(icon);
        row->setTitleWidget(new TooltipText(label, [type = type](const Theme& t) {
            return t.textTheme().bodyMedium.withColor(actionTypeColor(type, t.colorScheme()));
        }));
        entries->addWidget(row);
    }
    column->addWidget(labelled(QStringLiteral("menu entries: primary and danger"), menu));
    return box;
}

QWidget* GalleryPanel::stockControls()
{
    filledButton = new QPushButton(QStringLiteral("Connect"));
    outlinedButton = new QPushButton(QStringLiteral("Cancel"));
    // A stock QPushButton has no setting for this, so the mark is a dynamic property that is
    // looked up by name. The spelling here has to match the one its reader uses.
    outlinedButton->setProperty("outlined", true);
    auto* hoveredButton = hovered(new QPushButton(QStringLiteral("Hovered")));
    auto* disabledButton = new QPushButton(QStringLiteral("Disabled"));
    disabledButton->setEnabled(false);
    auto* field = new QLineEdit;
    field->setPlaceholderText(QStringLiteral("Search proxies"));
    auto* filled = new QLineEdit(QStringLiteral("7890"));
    auto* lockedField = new QLineEdit(QStringLiteral("disabled"));
    lockedField->setEnabled(false);
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(flow({filledButton, outlinedButton, hoveredButton, disabledButton}));
    column->addWidget(flow({field, filled, lockedField}));
    return box;
}

QWidget* GalleryPanel::boxes()
{
    // Read from the panel, because the widgets made below are not under it yet.
    const auto& tokens = ThemeHost::of(this).tokens();
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens.spacing.s);

    // The button inside stays enabled, so it keeps its normal look, and it is left to the box
    // around it to hold back the taps.
    auto* inactive = new ActivateBox(new QPushButton(QStringLiteral("Inactive: draws, takes no taps")), false);
    column->addWidget(inactive);

    auto* list = new QListWidget;
    for (int i = 1; i <= 40; ++i)
        list->addItem(QStringLiteral("Request %1").arg(i));
    // This comes to two list rows: a listRow of 56, for example, gives 4 * 56 / 2 = 112. Forty
    // entries need far more than that, so there is something to scroll.
    list->setFixedHeight(4 * tokens.sizes.listRow / 2);
    CommonScrollBar::attach(list);
    NextClampingScrollPhysics::attach(list);
    auto* fab = new QPushButton(QStringLiteral("+"));
    auto* floating = new FloatLayout(new FloatWrapper(fab), list);
    // The fixed height set above is applied at once, so height() already gives it before any
    // layout has run, and the frame around the list gets exactly the same.
    floating->setFixedHeight(list->height());
    column->addWidget(labelled(QStringLiteral("list with the scroll bar, a floating button over it"), floating));

    auto* fade = new FadeBox(new TooltipText(QStringLiteral("Fade box: the first child")), QStringLiteral("a"));
    // The second child comes with a different key from the first. Jumping the animation to its end
    // then leaves the box in its finished state and not somewhere between the two texts.
    fade->setChild(new TooltipText(QStringLiteral("Fade box: faded through to the second")), QStringLiteral("b"));
    fade->animation()->jumpToEnd();
    fade->setMinimumHeight(tokens.sizes.chipHeight);
    auto* scale = new FadeScaleBox(new QPushButton(QStringLiteral("Fade-scale box")));
    // The size hint becomes the minimum, so the flow cannot squeeze the box below it.
    scale->setMinimumSize(scale->sizeHint());
    auto* enter = new FadeScaleEnterBox(new TooltipText(QStringLiteral("Entered once")));
    column->addWidget(flow({fade, scale, enter}));
    return box;
}

QWidget* GalleryPanel::gridAndChart()
{
    const auto& tokens = ThemeHost::of(this).tokens();
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(tokens.spacing.m);
    auto* grid = new Grid(4, tokens.spacing.s, tokens.spacing.s);
    // Each pair gives the columns and rows of a cell, and nullopt leaves the height to the
    // content. The spans fill the four columns: 2 + 1 + 1 in the first row, the lower half of the
    // tall cell plus 2 in the second, and 4 in the last. The labels read "2 x 2" for the first
    // cell and "4 x natural height" for the last.
    const QList<std::pair<int, std::optional<int>>> spans = {{2, 2}, {1, 1}, {1, 1}, {2, 1}, {4, std::nullopt}};
    for (const auto& [columns, rowsSpanned] : spans) {
        const QString label = rowsSpanned ? QStringLiteral("%1 x %2").arg(columns).arg(*rowsSpanned)
                                          : QStringLiteral("%1 x natural height").arg(columns);
        auto* text = new TooltipText(label);
        const int inner = tokens.spacing.s;
        text->setContentsMargins(inner, inner, inner, inner);
        auto* cell = new CommonCard(text);
        cell->setType(CommonCardType::plain);
        grid->addItem(new GridItem(cell, columns, rowsSpanned));
    }
    row->addWidget(grid, 1);
    // Starts with invalid colours, which the function below replaces with roles of the theme
    // before the chart is shown.
    auto* chart = new DonutChart({{3.2e9 + 1, QColor()}, {9.1e9 + 1, QColor()}});
    // The chart's colours are roles of the theme around it.
    const auto colour = [chart] {
        const ColorScheme& s = ThemeHost::of(chart).colorScheme();
        chart->setData({{3.2e9 + 1, s.primary}, {9.1e9 + 1, s.tertiary}});
        // Ends the animation at once, so a change of data or theme shows its final state directly.
        chart->animation()->jumpToEnd();
    };
    // The chart is the context object, so the connection goes away with it and the function never
    // runs on a deleted chart.
    connect(&ThemeHost::hostOf(this), &ThemeHost::themeChanged, chart, colour);
    colour();
    row->addWidget(chart, 0, Qt::AlignTop);
    return box;
}

// Shows the start-up screen three times: failed at full width, failed in a narrow frame, and still
// running. The first two are kept in members.
QWidget* GalleryPanel::startUp()
{
    const QStringList lines = {QStringLiteral("Syncing time"), QStringLiteral("Fetching configuration"),
        QStringLiteral("Checking availability"),
        QStringLiteral("Cannot connect to any of the gateway endpoints listed by the remote "
                       "configuration; the last one answered with a time-out after 8 s, and "
                       "so did each of the others before it, one after another")};
    splash = new SplashView(texts());
    splash->setStatus({lines, true, QStringLiteral("error: timeout\nstack:\n#0 probe"), true});
    // mid(0, 2) takes the first two of the four lines and mid(0, 3) below the first three, so the
    // very long fourth line appears only in the wide view.
    narrowSplash = new SplashView(texts());
    narrowSplash->setStatus({lines.mid(0, 2), true, QStringLiteral("error"), true});
    auto* running = new SplashView(texts(), nullptr, QStringLiteral(":/missing.webp"));
    running->setStatus({lines.mid(0, 3), false, {}, false});
    // The narrow views are five eighths as wide as they are high. With a spacing of 16 the height
    // is 22 * 16 = 352 and the width 352 * 5 / 8 = 220. The multiplication has to come first,
    // since 5 / 8 alone is 0 in whole numbers.
    const int height = 22 * ThemeHost::of(this).tokens().spacing.l;
    splash->setFixedHeight(height);
    narrowSplash->setFixedSize(height * 5 / 8, height);
    running->setFixedSize(height * 5 / 8, height);
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(labelled(QStringLiteral("failed, a long line cut"), splash));
    auto* narrow = new QHBoxLayout;
    narrow->addWidget(labelled(QStringLiteral("narrow: buttons wrap"), narrowSplash));
    narrow->addWidget(labelled(QStringLiteral("running, no image"), running));
    narrow->addStretch();
    column->addLayout(narrow);
    return box;
}

// Fills three rows of two frames. Each navigator is a small window of its own with a root page, so
// a sheet, a dialog or an opening row has a frame to open in.
QWidget* GalleryPanel::pageFrame()
{
    // Built in the panel, so the routes opened below take the panel's theme when they open.
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(ThemeHost::of(this).tokens().spacing.m);
    const QSize frame(300, 260);
    const auto navigator = [frame](QWidget* root) {
        auto* n = new Navigator;
        n->setFixedSize(frame);
        // Fixed to desktop, so the view mode does not depend on the small width of the frame.
        n->setViewModeSource([] { return ViewMode::desktop; });
        n->setRootPage(root);
        return n;
    };

    // A scaffold with its own action, a page's keywords, a floating button and a run going.
    auto* body = new NullStatus(QStringLiteral("Connections"));
    auto* scaffold = new CommonScaffold(body, QStringLiteral("Connections"));
    scaffold->setActions({new IconButton(QStringLiteral("tune"))});
    scaffold->setOnSearch([](const QString&) {});
    scaffold->addKeyword(QStringLiteral("chrome"));
    scaffold->addKeyword(QStringLiteral("tcp"));
    auto* fab = new IconButton(QStringLiteral("add"));
    fab->setFilled(true);
    fab->setBoxSize(56);
    scaffold->setFloatingActionButton(fab);
    // A run that never ends keeps the loading bar on.
    auto never = [](std::shared_ptr<RouteOutcome> gate) -> QCoro::Task<int> {
        // The gate is a parameter and not a capture, because parameters are copied into the
        // coroutine's frame. Captures would live in the lambda object, which is gone when
        // pageFrame() returns while the coroutine is still waiting.
        RouteOutcome::Awaiter wait{gate};
        co_await wait;
        co_return 0;
    };
    // Shared between the panel and the waiting coroutine. The panel keeps its copy so that the
    // destructor can finish the wait.
    m_endlessRun = std::make_shared<RouteOutcome>();
    QCoro::Task<int> endless = never(m_endlessRun);
    // A task cannot be copied, so it is moved and the scaffold takes it over.
    scaffold->loadingRun(std::move(endless));
    grid->addWidget(navigator(scaffold), 0, 0);

    // A list page under a side sheet.
    auto* list = new ListPage(
        QStringLiteral("Hosts"), ListPage::Kind::pairs,
        [](const ListPageItem& item) { return new QLabel(item.key.value_or(QString())); },
        [](const ListPageItem& item) { return new QLabel(item.value); });
    // Each item is a key and a value. The key is optional, hence the fallback to an empty string
    // in the first label builder, while the value is used as it is.
    list->setItems({{QStringLiteral("router.lan"), QStringLiteral("192.168.1.1")},
        {QStringLiteral("nas.lan"), QStringLiteral("192.168.1.20")}});
    auto* sheetNavigator = navigator(new CommonScaffold(list, QStringLiteral("Hosts")));
    grid->addWidget(sheetNavigator, 0, 1);
    auto* choices = new QWidget;
    auto* choiceRows = new QVBoxLayout(choices);
    choiceRows->setContentsMargins(0, 0, 0, 0);
    for (const QString& mode : {QStringLiteral("Rule"), QStringLiteral("Global"), QStringLiteral("Direct")})
        choiceRows->addWidget(new RadioRow(mode, mode, QStringLiteral("Rule")));
    choiceRows->addStretch();
    // The list already sits inside sheetNavigator at this point. Opened any earlier, the sheet
    // would be asked for by a widget with no navigator around it.
    Sheets::showSheet(list, choices, QStringLiteral("Mode"), {true, 180});

    // A dialog over a page.
    auto* dialogNavigator =
        navigator(new CommonScaffold(new NullStatus(QStringLiteral("Settings")), QStringLiteral("Settings")));
    grid->addWidget(dialogNavigator, 1, 0);
    // The navigator is passed in directly, so it must already exist with its root page. Nothing
    // here waits for the answer, and construction goes on while the dialog is open.
    InputDialog::show(*dialogNavigator,
        {QStringLiteral("Mixed port"), QStringLiteral("7891"), std::nullopt, QStringLiteral("7890")});

    // A popup menu as it opens beside its target.
    auto* menuHolder = new QWidget;
    menuHolder->setFixedSize(frame);
    auto* menu =
        new CommonPopupMenu({{18, QStringLiteral("Edit"), {}, QStringLiteral("tune")},
                                {18, QStringLiteral("Update"), {}, QStringLiteral("globe")},
                                {18, QStringLiteral("Delete"), {}, QStringLiteral("close"), ActionType::danger}},
            menuHolder);
    // The menu is a plain child of the holder, without a layout, so its size and position have to
    // be set by hand.
    menu->resize(menu->sizeHint());
    menu->move(16, 16);
    grid->addWidget(menuHolder, 1, 1);

    // Rows that grow into their pages: one caught part-way, one to tap.
    for (int column : {0, 1}) {
        const bool caught = column == 0;
        auto* page = new QWidget;
        auto* pageRows = new QVBoxLayout(page);
        pageRows->setContentsMargins(0, 0, 0, 0);
        pageRows->setSpacing(0);
        OpenContainer* opening = nullptr;
        for (const QString& title : {QStringLiteral("General"), QStringLiteral("DNS"), QStringLiteral("Hosts")}) {
            // The first function builds the closed row, the second the page it grows into. Both
            // copy the title, since they can be called long after this pass of the loop has ended.
            auto* container = new OpenContainer(
                [title](const OpenContainer::OpenAction&) {
                    auto* row = new ListItem(title);
                    row->setTrailing(new IconView(QStringLiteral("chevron")));
                    return row;
                },
                [title](const OpenContainer::CloseAction& close) {
                    auto* rows = new QWidget;
                    auto* settings = new QVBoxLayout(rows);
                    settings->setContentsMargins(0, 0, 0, 0);
                    settings->addWidget(new SwitchRow(QStringLiteral("Enable"), true));
                    settings->addWidget(new SwitchRow(QStringLiteral("Prefer IPv6"), false));
                    settings->addStretch();
                    // The scaffold's way back is tied to the container's close action, which is
                    // called with nullopt, so the page closes without a result.
                    return CommonScaffold::open(rows, title, [close] { close(std::nullopt); });
                });
            pageRows->addWidget(container);
            // Picks the middle one of the three rows as the one the timer opens, which leaves a
            // row above and a row below it.
            if (title == u"DNS")
                opening = container;
        }
        pageRows->addStretch();
        auto* frameNavigator =
            navigator(new CommonScaffold(page, caught ? QStringLiteral("Opening") : QStringLiteral("Tap a row")));
        grid->addWidget(frameNavigator, 2, column);
        if (!caught)
            continue;
        // Opened once the frame has its layout, and held a little under half-way.
        QTimer::singleShot(200, opening, [this, opening] {
            // The container is the timer's context object, so if it is destroyed within the 200 ms
            // this function is dropped and the captured panel pointer is not touched.
            opening->open();
            if (Route* route = opening->route(); route && route->animation()) {
                // Stopped first, because a running animation would move on from the progress set
                // on the next line.
                route->animation()->stop();
                route->animation()->setProgress(0.35);
            }
            // Set even when there was no route or animation to hold, so that whoever waits on
            // isSettled() is not kept waiting by this row.
            m_openingHeld = true;
        });
    }
    return box;
}

QWidget* GalleryPanel::editGrid()
{
    // Cards of mixed spans in edit mode, with their delete buttons and wobble.
    QList<GridItem*> cards;
    // The numbers are columns of the eight-column grid below and add up to three full rows: 8,
    // then 4 + 4, then 2 + 2 + 4.
    const std::pair<const char*, int> shown[] = {{"Traffic", 8}, {"Network speed", 4}, {"Outbound", 4}, {"Memory", 2},
        {"IP", 2}, {"Proxy mode", 4}};
    for (const auto& [label, span] : shown) {
        auto* text = new TooltipText(QString::fromUtf8(label), cardText);
        const int inner = ThemeHost::of(text).tokens().spacing.l;
        // The second argument is the top margin, and it alone is doubled for the full-width card:
        // with an inner margin of 16, "Traffic" gets 32 at the top and the other cards 16.
        text->setContentsMargins(inner, inner * (span == 8 ? 2 : 1), inner, inner);
        auto* card = new CommonCard(text);
        card->setType(CommonCardType::filled);
        cards.append(new GridItem(card, span));
    }
    // The callback ignores the list it is handed and returns an empty one.
    auto* grid = new SuperGrid(cards, 8, [](const QList<GridItem*>&) { return QList<GridItem*>(); });
    grid->setEditing(true);
    return grid;
}

QWidget* GalleryPanel::homeNavigation()
{
    // The navigation of a home page with every page of the bar registered: the bottom bar of
    // narrow windows and the rail with and without labels.
    static Navigation* navigation = [] {
        // Runs once, on the first call. Further panels share the same Navigation, so its pages are
        // registered only one time and the object stays for the rest of the program.
        auto* made = new Navigation;
        for (PageLabel label : {PageLabel::dashboard, PageLabel::logs, PageLabel::plans, PageLabel::profile})
            made->registerPage(label, [](QWidget* parent) { return new QWidget(parent); });
        return made;
    }();
    const QList<NavigationItem> items = navigation->getItems(true);
    auto* bottom = new CommonNavigationBar(SystemClock::instance(), {});
    // Joins the first item with those from index 2 on, so the item at index 1 is left out: of
    // items 0, 1, 2 and 3 the bar gets 0, 2 and 3. Positions after the first are therefore one
    // lower than in the rails.
    bottom->setState(ViewMode::mobile, items.mid(0, 1) + items.mid(2), 1, true);
    bottom->setFixedWidth(360);
    auto* rail = new CommonNavigationBar(SystemClock::instance(), {});
    rail->setState(ViewMode::desktop, items, 0, false);
    // Rails get a fixed height and the bottom bar a fixed width, since each needs a definite
    // length along the direction its items run.
    rail->setFixedHeight(340);
    auto* labelledRail = new CommonNavigationBar(SystemClock::instance(), {});
    // Differs from the plain rail in the last argument, which turns the labels on, and in the
    // index before it.
    labelledRail->setState(ViewMode::desktop, items, 2, true);
    labelledRail->setFixedHeight(340);
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(labelled(QStringLiteral("bottom bar: narrow windows"), bottom));
    auto* rails = new QHBoxLayout;
    rails->addWidget(labelled(QStringLiteral("rail"), rail));
    rails->addWidget(labelled(QStringLiteral("rail with labels"), labelledRail));
    rails->addStretch();
    column->addLayout(rails);
    return box;
}

}  // namespace veskar
