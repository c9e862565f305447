/*
 * The tests drive the kit's list rows with simulated clicks and keys and read what the rows report
 * through QSignalSpy. Rows that open dialogs or pages get a FakeHost: a test sets its answers
 * before a tap and reads its counters afterwards, so no real dialog or page appears. Results are
 * checked right after each click, without an event loop, which works because the fake's coroutines
 * finish without suspending. Later tests cover how a row shares clicks with a card around it or a
 * chip inside it, what becomes of replaced parts, and how sections and headers are put together.
 */
#include "widgets/ListItem.h"
#include "TestSupport.h"
#include "widgets/CommonCard.h"
#include "widgets/CommonChip.h"
#include "widgets/InputRow.h"
#include "widgets/ListHeader.h"
#include "widgets/ListSection.h"
#include "widgets/OpenRow.h"
#include "widgets/OptionsRow.h"
#include "widgets/Radio.h"
#include "widgets/RadioRow.h"
#include "widgets/Switch.h"
#include "widgets/SwitchRow.h"
#include "widgets/TooltipText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace veskar {
namespace {

/// Dialogs answer what the test set; pages are recorded.
class FakeHost : public ListItemHost {
public:
    // An unset answer plays a dialog closed without a choice, which the rows report as dismissed;
    // a set one is handed back as the user's input.
    std::optional<QString> inputAnswer;
    std::optional<QVariant> optionsAnswer;
    // Read through viewMode() at each call, so a test can switch the mode between two taps on the
    // same row.
    ViewMode mode = ViewMode::mobile;
    int inputDialogs = 0, optionsDialogs = 0, containers = 0, sideSheets = 0;
    // Holds a copy of the latest request, since the request itself is gone once the dialog call
    // has returned.
    InputRequest lastInput;

    QCoro::Task<std::optional<QString>> showInputDialog(InputRequest request) override
    {
        // There is no co_await here and a QCoro task starts at once, so the count, the copy and
        // the answer are all ready when the call returns.
        ++inputDialogs;
        lastInput = request;
        // The task's result is itself an optional: nullopt means a finished dialog without an
        // answer, not a task still running.
        co_return std::optional<QString>(inputAnswer);
    }
    QCoro::Task<std::optional<QVariant>> showOptionsDialog(OptionsRequest) override
    {
        ++optionsDialogs;
        co_return std::optional<QVariant>(optionsAnswer);
    }
    ViewMode viewMode() const override { return mode; }
    void openContainer(QWidget*, const PageRequest&) override { ++containers; }
    void showExtendPage(const PageRequest&) override { ++sideSheets; }
};

void show(QWidget& w)
{
    // The fixed size gives the tests known coordinates: a point such as (300, 28) lies inside the
    // row at half its height.
    w.resize(400, 56);
    w.show();
}

QPoint titleCentre(ListItem& row)
{
    // geometry() is relative to the title's parent, so the point fits a click on the row as long
    // as the title is the row's direct child. The row must have been shown first, or the title has
    // not been laid out yet.
    return row.titleWidget()->geometry().center();
}

TEST(SwitchRow, TextTapTogglesOnceAndTheSwitchReportsTheNewState)
{
    // Starting from both values checks both directions. From false, the click on the text must
    // report true and the click on the switch must report false again.
    for (bool value : {false, true}) {
        SwitchRow row(QStringLiteral("Allow LAN"), value);
        show(row);
        QSignalSpy toggled(&row, &SwitchRow::toggled);
        QTest::mouseClick(&row, Qt::LeftButton, {}, titleCentre(row));
        ASSERT_EQ(toggled.count(), 1);
        // takeFirst() empties the spy, so the count of 1 after the next click stands for that
        // click alone.
        EXPECT_EQ(toggled.takeFirst().first().toBool(), !value);
        QTest::mouseClick(row.control(), Qt::LeftButton);
        ASSERT_EQ(toggled.count(), 1);
        EXPECT_EQ(toggled.takeFirst().first().toBool(), value);
    }
}

TEST(SwitchRow, FollowsAValueChangedElsewhereWithoutReportingIt)
{
    SwitchRow row(QStringLiteral("System proxy"), false);
    // Connected before setValue(), so a report caused by the call would be counted. Such a report
    // would send the value straight back to the code that had just set it.
    QSignalSpy toggled(&row, &SwitchRow::toggled);
    row.setValue(true);
    EXPECT_TRUE(row.value());
    EXPECT_TRUE(row.control()->isChecked());
    EXPECT_EQ(toggled.count(), 0);
}

TEST(SwitchRow, HidesTheRowsOwnTrailingButKeepsIt)
{
    SwitchRow row(QStringLiteral("x"), true);
    auto* trailing = new QLabel(QStringLiteral("trailing"));
    row.setTrailing(trailing);
    row.show();
    EXPECT_FALSE(trailing->isVisible());
    EXPECT_EQ(trailing->parent(), &row);  // still the row's, not deleted
    // The padding is compared with the theme's tokens instead of pixel numbers, so the test holds
    // when the spacing scale changes.
    const auto& spacing = theme().tokens().spacing;
    EXPECT_EQ(row.padding(), QMargins(spacing.l, 0, spacing.s, 0));
}

TEST(RadioRow, ReportsItsValueEvenWhenAlreadyChosenAndFollowsTheGroup)
{
    // The second argument is the row's own value and the third the group's. They are equal here,
    // so the row starts selected.
    RadioRow chosen(QStringLiteral("Rule"), QStringLiteral("rule"), QStringLiteral("rule"));
    show(chosen);
    QSignalSpy spy(&chosen, &RadioRow::chosen);
    QTest::mouseClick(&chosen, Qt::LeftButton, {}, QPoint(300, 28));
    QTest::mouseClick(chosen.control(), Qt::LeftButton);
    // Both clicks hit a row that is already selected, one on the row and one on its radio, and
    // both must be reported. Code that listens to chosen has to cope with a value equal to the
    // current one.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[0].first(), QVariant(QStringLiteral("rule")));
    EXPECT_EQ(spy[1].first(), QVariant(QStringLiteral("rule")));
    EXPECT_TRUE(chosen.control()->isSelected());
    // Changing the group's value is enough to deselect the row, because selection is a comparison
    // of the two values: "rule" no longer equals "global".
    chosen.setGroupValue(QStringLiteral("global"));
    EXPECT_FALSE(chosen.control()->isSelected());
    const auto& spacing = theme().tokens().spacing;
    EXPECT_EQ(chosen.padding(), QMargins(spacing.m, 0, spacing.l, 0));
}

TEST(RadioRow, CustomFormShowsRadioTitleAndTrailingButNoSubtitle)
{
    RadioRow row(QStringLiteral("Rule"), 1, 1);
    row.setCustomRow(true);
    // Set after the custom form is switched on, so giving a subtitle must not bring its widget
    // back.
    row.setSubtitle(QStringLiteral("sub"));
    auto* trailing = new QLabel(QStringLiteral("tail"));
    row.setTrailing(trailing);
    row.show();
    EXPECT_TRUE(row.control()->isVisible());
    EXPECT_TRUE(row.titleWidget()->isVisible());
    EXPECT_TRUE(trailing->isVisible());
    EXPECT_FALSE(row.subtitleWidget()->isVisible());
}

TEST(InputRow, EachTapOpensADialogAndReportsItsOutcome)
{
    // Declared before the rows that receive its address, so it is destroyed after them.
    FakeHost host;
    InputRow row(QStringLiteral("Port"), &host);
    row.setValue(QStringLiteral("7890"));
    show(row);
    QSignalSpy edited(&row, &InputRow::edited);
    QSignalSpy dismissed(&row, &InputRow::dismissed);
    // No answer is set yet, so this tap counts as dismissed. The second tap is answered with
    // "7891" and counts as edited.
    QTest::mouseClick(&row, Qt::LeftButton);
    host.inputAnswer = QStringLiteral("7891");
    QTest::mouseClick(&row, Qt::LeftButton);
    EXPECT_EQ(host.inputDialogs, 2);
    // This is the second tap's request, and it still carries 7890: a dismissed dialog leaves the
    // row's value as it was.
    EXPECT_EQ(host.lastInput.value, QStringLiteral("7890"));
    EXPECT_EQ(dismissed.count(), 1);
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.first().first().toString(), QStringLiteral("7891"));

    OptionsRow choice(QStringLiteral("Mode"), &host);
    choice.setRequest({QStringLiteral("Mode"), {1, 2}, 1, [](const QVariant& v) {
                           return v.toString();
                       }});
    show(choice);
    QSignalSpy chosen(&choice, &OptionsRow::chosen);
    QSignalSpy choiceDismissed(&choice, &OptionsRow::dismissed);
    QTest::mouseClick(&choice, Qt::LeftButton);
    // The same pattern as for the input row: the tap before this line had no answer, and the next
    // one is answered with 2.
    host.optionsAnswer = 2;
    QTest::mouseClick(&choice, Qt::LeftButton);
    EXPECT_EQ(choiceDismissed.count(), 1);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.first().first(), QVariant(2));
}

TEST(OpenRow, FollowsTheViewModeAtTheTap)
{
    FakeHost host;
    OpenRow row(QStringLiteral("DNS"), &host);
    // The fake host just counts calls and does not run this factory, so it makes no page widget.
    row.setRequest({[] { return new QWidget; }, QStringLiteral("DNS"), 360, true, true, {}});
    show(row);
    QTest::mouseClick(&row, Qt::LeftButton);
    // The mode changes between two taps on one row. A row that had kept the mode from its
    // construction would open both pages the same way and give counts of 2 and 0 instead of 1 and
    // 1.
    host.mode = ViewMode::desktop;
    QTest::mouseClick(&row, Qt::LeftButton);
    EXPECT_EQ(host.containers, 1);
    EXPECT_EQ(host.sideSheets, 1);
}

TEST(ListItem, PlainRowReportsTapsOnlyWhileTappable)
{
    ListItem row(QStringLiteral("About"));
    show(row);
    QSignalSpy tapped(&row, &ListItem::tapped);
    QTest::mouseClick(&row, Qt::LeftButton);
    // A row is not tappable until told so. The spy is not cleared afterwards, so the final count
    // of 1 belongs to the second click alone.
    EXPECT_EQ(tapped.count(), 0);
    row.setTappable(true);
    QTest::mouseClick(&row, Qt::LeftButton);
    EXPECT_EQ(tapped.count(), 1);
}

TEST(ListItem, RowsActOnTheKeyboard)
{
    // Each form takes the focus with Tab and acts on Space and Enter.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLabel(QStringLiteral("start"));
    // A QLabel takes no focus by default. With TabFocus it serves as a known starting point, from
    // which the first Tab must land on the plain row.
    before->setFocusPolicy(Qt::TabFocus);
    auto* plain = new ListItem(QStringLiteral("About"));
    plain->setTappable(true);
    auto* toggle = new SwitchRow(QStringLiteral("IPv6"), false);
    // Its own value is 1 in a group whose value is 2, so it starts unselected, and the key press
    // must report 1.
    auto* radio = new RadioRow(QStringLiteral("Rule"), 1, 2);
    // Adding the widgets to the layout gives them their parent in this order, and the Tab order
    // follows from it.
    for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(plain), static_cast<QWidget*>(toggle),
             static_cast<QWidget*>(radio)})
        layout->addWidget(w);
    window.show();
    // hasFocus() is true only inside the active window, so the window is made active before the
    // focus is set.
    QApplication::setActiveWindow(&window);
    before->setFocus(Qt::TabFocusReason);
    QSignalSpy tapped(plain, &ListItem::tapped);
    QSignalSpy toggled(toggle, &SwitchRow::toggled);
    QSignalSpy chosen(radio, &RadioRow::chosen);
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_TRUE(plain->hasFocus());
    QTest::keyClick(plain, Qt::Key_Space);
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_TRUE(toggle->hasFocus()) << "the switch inside the row is not a second stop";
    // Key_Return is the main key and Key_Enter the one on the keypad. Qt reports them as different
    // keys, so the switch row is tried with one and the radio row with the other.
    QTest::keyClick(toggle, Qt::Key_Return);
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_TRUE(radio->hasFocus());
    QTest::keyClick(radio, Qt::Key_Enter);
    // The counts are taken after all three key presses, so they also show that no press reached a
    // second row.
    EXPECT_EQ(tapped.count(), 1);
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_TRUE(toggled.first().first().toBool());
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.first().first(), QVariant(1));
}

TEST(ListItem, AnUntappableRowLeavesThePressToTheCardAroundIt)
{
    auto* row = new ListItem(QStringLiteral("Profile"));
    row->setSubtitle(QStringLiteral("Updated 3 days ago"));
    CommonCard card(row);
    card.setPressable(true);
    card.resize(400, 80);
    card.show();
    QSignalSpy pressed(&card, &CommonCard::clicked);
    // The click is sent to the row, not to the card. A mouse event that a widget ignores goes on
    // to its parent, and that is how the card gets its press.
    QTest::mouseClick(row, Qt::LeftButton, {}, titleCentre(*row));
    EXPECT_EQ(pressed.count(), 1);
    // A tappable row keeps its taps.
    row->setTappable(true);
    QSignalSpy tapped(row, &ListItem::tapped);
    QTest::mouseClick(row, Qt::LeftButton, {}, titleCentre(*row));
    EXPECT_EQ(tapped.count(), 1);
    // Still the one press from before: once the row is tappable it accepts the click, and the card
    // no longer sees it.
    EXPECT_EQ(pressed.count(), 1);
}

TEST(ListItem, ControlsInTheSubtitleGetTheirClicks)
{
    ListItem row(QStringLiteral("GeoIP"));
    row.setTappable(true);
    auto* chips = new QWidget;
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    auto* update = new CommonChip(QStringLiteral("Update"), ChipType::action, QStringLiteral("add"));
    chipRow->addWidget(update);
    // The stretch takes up the spare width, so the chip keeps its own size instead of filling the
    // whole subtitle.
    chipRow->addStretch();
    row.setSubtitleWidget(chips);
    row.resize(400, 80);
    // Needed before the lines below: mapTo() needs the chip in its final place, and windowHandle()
    // has a window to return only after the row has been shown.
    row.show();
    QSignalSpy chipClicks(update, &CommonChip::clicked);
    QSignalSpy rowTaps(&row, &ListItem::tapped);
    // Through the window, so the click goes to whatever lies under the pointer.
    const QPoint onChip = update->mapTo(&row, update->rect().center());
    // Makes sure that the chip is the topmost child at this point. Otherwise a row that covers its
    // subtitle would show up below merely as a missing click.
    EXPECT_EQ(row.childAt(onChip), update);
    QTest::mouseClick(row.windowHandle(), Qt::LeftButton, {}, onChip);
    EXPECT_EQ(chipClicks.count(), 1);
    EXPECT_EQ(rowTaps.count(), 0);
    // Beside the chip the row takes the tap.
    QTest::mouseClick(row.windowHandle(), Qt::LeftButton, {}, row.titleWidget()->geometry().center());
    EXPECT_EQ(rowTaps.count(), 1);
}

TEST(ListItem, ReplacedPartsStayTheRowsAndTextsChangeInPlace)
{
    ListItem row(QStringLiteral("Mixed port"));
    row.setSubtitle(QStringLiteral("7890"));
    QWidget* ownSubtitle = row.subtitleWidget();
    row.setSubtitle(QStringLiteral("7891"));
    // Comparing pointers shows that a new text goes into the existing label, so a pointer taken
    // from subtitleWidget() stays valid across text changes.
    EXPECT_EQ(row.subtitleWidget(), ownSubtitle);
    EXPECT_EQ(row.subtitle(), QStringLiteral("7891"));
    // QPointer turns null when its object is deleted, which lets the checks below tell a label
    // that was hidden from one that was destroyed.
    QPointer<QLabel> given = new QLabel(QStringLiteral("a"));
    row.setLeading(given);
    row.setLeading(new QLabel(QStringLiteral("b")));
    ASSERT_FALSE(given.isNull());
    // The replaced label remains a hidden child of the row, so it lives as long as the row unless
    // its user deletes it.
    EXPECT_EQ(given->parent(), &row);
    EXPECT_TRUE(given->isHidden());
}

TEST(ListSection, HeaderAndDividers)
{
    auto rows = [](int n) {
        QList<QWidget*> r;
        for (int i = 0; i < n; ++i)
            r.append(new QLabel(QString::number(i)));
        return r;
    };
    // Turns widgets into their object names, with "row" for the unnamed labels. It also deletes
    // the widgets, so a list can be passed in only once.
    auto names = [](const QList<QWidget*>& widgets) {
        QStringList r;
        for (auto* w : widgets)
            r.append(w->objectName().isEmpty() ? QStringLiteral("row") : w->objectName());
        qDeleteAll(widgets);
        return r;
    };
    const QString title = QStringLiteral("General");
    // A section without rows gets no header either, even though a title is given.
    EXPECT_EQ(names(generateSection({}, title)), QStringList());
    EXPECT_EQ(names(generateSection(rows(1), title)),
        (QStringList{QStringLiteral("listHeader"), QStringLiteral("row")}));
    // Dividers stand between rows and not after the last, so three rows give two dividers and five
    // entries. Without a title there is no header.
    EXPECT_EQ(names(generateSection(rows(3))),
        (QStringList{QStringLiteral("row"), QStringLiteral("listDivider"), QStringLiteral("row"),
            QStringLiteral("listDivider"), QStringLiteral("row")}));
    auto* view = generateListView(rows(2));
    EXPECT_EQ(view->widget()->layout()->contentsMargins(), QMargins(0, 0, 0, theme().tokens().spacing.l));
    delete view;
}

TEST(ListHeader, LongTitleIsCutWithATooltip)
{
    ListHeader header(QStringLiteral("A very long section title that cannot fit in the space"));
    // 120 pixels are too narrow for the long title, while the short one below gets 400. The cut
    // depends on the laid-out width, so the size is set and the header shown before the title is
    // read.
    header.resize(120, 40);
    header.show();
    auto* title = header.findChild<TooltipText*>(QStringLiteral("listHeaderTitle"));
    EXPECT_TRUE(title->showsTooltip());
    // U+2026 is the single ellipsis character, not three dots.
    EXPECT_TRUE(title->shownLines().first().endsWith(QChar(0x2026)));
    ListHeader shortHeader(QStringLiteral("DNS"));
    shortHeader.resize(400, 40);
    shortHeader.show();
    EXPECT_FALSE(shortHeader.findChild<TooltipText*>(QStringLiteral("listHeaderTitle"))->showsTooltip());
}

}  // namespace
}  // namespace veskar
