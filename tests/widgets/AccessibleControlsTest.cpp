/*
 * Checks what assistive tools are told about the kit's controls, by asking Qt's accessibility
 * layer for a widget's interface and reading name, role, state, description and actions from it.
 * The first test runs a table in which each case builds its control in a window of its own. The
 * other two keep one window open and act on it, by a new value, a press or a change of language,
 * to see that the interface keeps up. The language is shared by the whole program, so the last
 * test has to put English back.
 */
#include "widgets/AccessibleControls.h"
#include "TestSupport.h"
#include "widgets/CommonCard.h"
#include "widgets/EmojiText.h"
#include "widgets/IconButton.h"
#include "widgets/PlainLabel.h"
#include "widgets/RadioRow.h"
#include "widgets/SelectableTile.h"
#include "widgets/Switch.h"
#include "widgets/SwitchRow.h"
#include "widgets/TooltipText.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace veskar {
namespace {

// Qt keeps the interface in its own cache, so callers must not delete it. The result is null when
// Qt has no interface for the widget.
QAccessibleInterface* accessible(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

// A missing interface gives a readable word instead of a crash, so a failed comparison shows what
// went wrong.
QString nameOf(QWidget* widget)
{
    QAccessibleInterface* iface = accessible(widget);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("(none)");
}

// A kit control, what assistive tools should call it, and what it should be to them.
struct NamedCase {
    const char* what;
    // Builds the control under the window and returns the widget to check, which may sit deep
    // inside what was built, as the switch of a card does.
    std::function<QWidget*(QWidget* window)> make;
    // A function rather than a string, so that a text from the catalogue is looked up when the
    // case is compared and not when the table is built.
    std::function<QString()> name;
    QAccessible::Role role;
};

// Each of the kit's controls is named from what the user sees: its icon, its tooltip, the
// header of its card, the title of its row, the text inside it, the card or row around a switch.
TEST(AccessibleControls, EachKitControlIsNamedFromWhatItShows)
{
    const std::vector<NamedCase> cases{
        {"icon button by its icon", [](QWidget* w) { return new IconButton(QStringLiteral("close"), w); },
            [] { return appLocalizations().close(); }, QAccessible::Button},
        {"eye over a password", [](QWidget* w) { return new IconButton(QStringLiteral("eye"), w); },
            [] { return appLocalizations().showPassword(); }, QAccessible::Button},
        {"icon button by its tooltip",
            [](QWidget* w) {
                auto* b = new IconButton(QStringLiteral("chevron"), w);
                // The tooltip is given as a function too, and its text is expected as the name
                // although the button also has an icon.
                b->setToolTipText([] { return appLocalizations().proxyGroup(); });
                return b;
            },
            [] { return appLocalizations().proxyGroup(); }, QAccessible::Button},
        {"a screen's own name first",
            [](QWidget* w) {
                auto* b = new IconButton(QStringLiteral("close"), w);
                // The icon alone would name this button from the catalogue, as in the first case;
                // a name set by hand has to win over it.
                b->setAccessibleName(QStringLiteral("Dismiss the offer"));
                return b;
            },
            [] { return QStringLiteral("Dismiss the offer"); }, QAccessible::Button},
        {"card by its header",
            [](QWidget* w) {
                auto* card = new CommonCard(new TooltipText(QStringLiteral("Options")), w);
                // The card has two candidates for its name, the header and the text in its body.
                // Only the header is expected, so "Options" must not appear in the name.
                card->setInfo(Info{QStringLiteral("TUN"), QStringLiteral("tun")});
                card->setPressable(true);
                return card;
            },
            [] { return QStringLiteral("TUN"); }, QAccessible::Button},
        {"card by what it shows",
            [](QWidget* w) {
                auto* body = new QWidget;
                auto* row = new QHBoxLayout(body);
                // With no header set, the texts in the body make up the name, in layout order and
                // joined by a comma and a space: "Dark" and "🌙 night" give "Dark, 🌙 night". The
                // emoji stays in.
                row->addWidget(new PlainLabel(QStringLiteral("Dark")));
                row->addWidget(new EmojiText(QStringLiteral("🌙 night")));
                auto* card = new CommonCard(body, w);
                card->setPressable(true);
                return card;
            },
            [] { return QStringLiteral("Dark, 🌙 night"); }, QAccessible::Button},
        {"switch in a card by the card's header",
            [](QWidget* w) {
                auto* body = new QWidget;
                auto* row = new QHBoxLayout(body);
                row->addWidget(new TooltipText(QStringLiteral("Options")));
                auto* toggle = new Switch(true);
                row->addWidget(toggle);
                auto* card = new CommonCard(body, w);
                // The switch has no text of its own, so its name has to come from the card above
                // it. The header is expected there, not the "Options" label standing right beside
                // the switch.
                card->setInfo(Info{QStringLiteral("AllowLan"), QStringLiteral("device-hub")});
                card->setPressable(true);
                return toggle;
            },
            [] { return QStringLiteral("AllowLan"); }, QAccessible::CheckBox},
        {"switch row by its title",
            [](QWidget* w) {
                auto* row = new SwitchRow(QStringLiteral("Auto launch"), true, w);
                // The subtitle is there to show that it stays out of the name.
                row->setSubtitle(QStringLiteral("Start with the system"));
                return row;
            },
            [] { return QStringLiteral("Auto launch"); }, QAccessible::CheckBox},
        {"the switch of a switch row by the row's title",
            [](QWidget* w) { return (new SwitchRow(QStringLiteral("Auto launch"), true, w))->findChild<Switch*>(); },
            [] { return QStringLiteral("Auto launch"); }, QAccessible::CheckBox},
        {"radio row by its title", [](QWidget* w) { return new RadioRow(QStringLiteral("Rule"), 1, 1, w); },
            [] { return QStringLiteral("Rule"); }, QAccessible::RadioButton},
        {"tile by what it shows",
            [](QWidget* w) {
                auto* tile = new SelectableTile(
                    true, [] {}, w);
                auto* row = new QHBoxLayout(tile);
                // Nothing names the tile directly, so its labels are joined as in the card without
                // a header: "Monthly, ¥10.00".
                row->addWidget(new PlainLabel(QStringLiteral("Monthly")));
                row->addWidget(new PlainLabel(QStringLiteral("¥10.00")));
                return tile;
            },
            [] { return QStringLiteral("Monthly, ¥10.00"); }, QAccessible::RadioButton},
        {"painted text as static text", [](QWidget* w) { return new EmojiText(QStringLiteral("Tokyo 01"), {}, 0, w); },
            [] { return QStringLiteral("Tokyo 01"); }, QAccessible::StaticText},
    };
    for (const NamedCase& c : cases) {
        // A new window for each case, which frees the case's widgets when the iteration ends.
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        QWidget* control = c.make(&window);
        ASSERT_NE(control, nullptr) << c.what;
        // The layout must take the widget that sits directly in the window. Adding a nested
        // control would pull it out of its card or row, and with that out of reach of the header
        // or title it is named from. So the loop climbs to the ancestor just below the window: for
        // the switch in a card, that is the card. A nested control must therefore have the window
        // among its ancestors, or the climb runs off the top.
        if (!control->parentWidget() || control->parentWidget() == &window) {
            column->addWidget(control);
        } else {
            QWidget* top = control;
            while (top->parentWidget() != &window) {
                top = top->parentWidget();
            }
            column->addWidget(top);
        }
        window.show();
        QAccessibleInterface* iface = accessible(control);
        ASSERT_NE(iface, nullptr) << c.what;
        EXPECT_EQ(iface->text(QAccessible::Name), c.name()) << c.what;
        EXPECT_EQ(iface->role(), c.role) << c.what;
    }
}

// The states and actions a tool reads and uses: a switch is checked, a card's header leaves its
// other texts to the description, and a press from the tool presses the button.
TEST(AccessibleControls, ToolsReadTheStateAndPressTheControl)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* row = new SwitchRow(QStringLiteral("Auto launch"), true);
    column->addWidget(row);
    auto* body = new QWidget;
    auto* line = new QHBoxLayout(body);
    line->addWidget(new TooltipText(QStringLiteral("Options")));
    auto* card = new CommonCard(body);
    card->setInfo(Info{QStringLiteral("TUN"), QStringLiteral("tun")});
    card->setPressable(true);
    column->addWidget(card);
    auto* close = new IconButton(QStringLiteral("close"));
    column->addWidget(close);
    window.show();

    QAccessibleInterface* rowIface = accessible(row);
    EXPECT_TRUE(rowIface->state().checkable);
    EXPECT_TRUE(rowIface->state().checked);
    // The same interface is read before and after the change, so the state must come from the row
    // at the time of asking and not from a copy.
    row->setValue(false);
    EXPECT_FALSE(rowIface->state().checked);
    // The header "TUN" already serves as the card's name, which leaves the body's text for the
    // description.
    EXPECT_EQ(accessible(card)->text(QAccessible::Description), QStringLiteral("Options"));

    QSignalSpy pressed(close, &QAbstractButton::clicked);
    QAccessibleActionInterface* actions = accessible(close)->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    // QSignalSpy::wait counts only signals that arrive while it runs. The click is thus expected
    // from the event loop after doAction has returned; one emitted inside doAction would not
    // satisfy this line.
    EXPECT_TRUE(pressed.wait(1000));
}

// A change of language renames the controls without anything set again: the icon's name and a
// tooltip read from the catalogue follow it.
TEST(AccessibleControls, NamesFollowAChangeOfLanguage)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* close = new IconButton(QStringLiteral("close"));
    auto* more = new IconButton(QStringLiteral("chevron"));
    // One button is named by its icon and the other by a tooltip function, so both ways to a
    // translated name are covered.
    more->setToolTipText([] { return appLocalizations().proxyGroup(); });
    column->addWidget(close);
    column->addWidget(more);
    window.show();
    const QString englishClose = nameOf(close);
    const QString englishMore = nameOf(more);

    AppLocalizations::load(LocaleRecord{QStringLiteral("fa"), std::nullopt, std::nullopt});
    QEvent change(QEvent::LanguageChange);
    // Loading a catalogue does not by itself tell this window anything, so the event is sent by
    // hand. QWidget passes a language change on to its children, and sendEvent returns only after
    // they have handled it, so the names can be read at once.
    QCoreApplication::sendEvent(&window, &change);
    const QString persianClose = nameOf(close);
    const QString persianMore = nameOf(more);
    // English is restored before the checks, for the last of them and for tests that run later in
    // the same program.
    AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
    QCoreApplication::sendEvent(&window, &change);

    EXPECT_NE(persianClose, englishClose);
    EXPECT_NE(persianMore, englishMore);
    EXPECT_FALSE(persianMore.isEmpty());
    // The way back counts too: the tooltip's name must return to the English text and not keep the
    // Persian one.
    EXPECT_EQ(nameOf(more), englishMore);
}

}  // namespace
}  // namespace veskar
