/*
 * Drives the ready-made dialogs (text input, option list, add form, message and progress) inside a
 * Navigator and checks their answers, layout and keyboard handling. Most tests follow one path:
 * show opens a route and returns a task, the test reaches the dialog through the top route, acts
 * on it, then awaits the task, where an empty optional means it was dismissed. Cases in a loop
 * share one navigator, so each must close what it opened. The last test builds its own window to
 * check which theme a dialog takes.
 */
#include "TestSupport.h"
#include "support/AwaitTask.h"
#include "widgets/AddDialog.h"
#include "widgets/DialogHelper.h"
#include "widgets/GrowingTextField.h"
#include "widgets/InputDialog.h"
#include "widgets/InputRow.h"
#include "widgets/MessageDialog.h"
#include "widgets/Navigator.h"
#include "widgets/OpenRow.h"
#include "widgets/OptionsDialog.h"
#include "widgets/OptionsRow.h"
#include "widgets/RadioRow.h"
#include "widgets/Route.h"
#include "widgets/ValueAnimation.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace veskar {
namespace {

class DialogsTest : public testing::Test {
protected:
    // Many tests count the routes straight after a dialog ends, so a theme whose routes take time
    // to close would upset those counts.
    DialogsTest() : m_theme(instantRoutes())
    {
        englishTexts();
        navigator.resize(800, 600);
        navigator.setRootPage(new QLabel);
        navigator.show();
    }

    // Gives null when there is no route or when the top one holds another type, so tests assert on
    // the result before using it. A dialog lying under another one is not found.
    template<class Dialog> Dialog* top() const
    {
        Route* route = navigator.topRoute();
        return route ? qobject_cast<Dialog*>(route->content()) : nullptr;
    }

    // The root page is a route as well, hence the minus one: two routes mean one open dialog.
    int openDialogs() const { return static_cast<int>(navigator.routes().size()) - 1; }

    // Declared before the navigator, so the theme is in place when the navigator is built and
    // outlives it.
    ScopedTheme m_theme;
    Navigator navigator;
};

// Collects object names rather than labels, so the result does not depend on the language. The
// order is that of findChildren, which lets a test check that the reset button comes before the
// submit button.
QStringList buttonNames(const QWidget* dialog)
{
    QStringList names;
    for (const QPushButton* b : dialog->findChildren<QPushButton*>())
        names.append(b->objectName());
    return names;
}

TEST_F(DialogsTest, InputDialogButtonsAndResults)
{
    struct Case {
        const char* name;
        QString value;
        // Even when set, it brings a reset button only if it differs from value.
        std::optional<QString> reset;
        QStringList buttons;
        const char* press;  // a button, "enter", or none (dismissed)
        std::optional<QString> result;
    };
    const QString port = QStringLiteral("7890");
    // In the third case the value 80 differs from the reset value 7890, so both buttons are there,
    // and pressing reset answers 7890 rather than 80. In the second case the two are equal and
    // only submit remains.
    const Case cases[] = {
        {"no reset value", QStringLiteral("80"), std::nullopt, {QStringLiteral("submitButton")}, "submitButton",
            QStringLiteral("80")},
        {"value equals the reset value", port, port, {QStringLiteral("submitButton")}, "submitButton", port},
        {"value differs: reset comes first", QStringLiteral("80"), port,
            {QStringLiteral("resetButton"), QStringLiteral("submitButton")}, "resetButton", port},
        {"enter submits", QStringLiteral("81"), std::nullopt, {QStringLiteral("submitButton")}, "enter",
            QStringLiteral("81")},
        {"dismissed", QStringLiteral("82"), std::nullopt, {QStringLiteral("submitButton")}, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        auto task = InputDialog::show(navigator, {QStringLiteral("Port"), c.value, QStringLiteral("s"), c.reset});
        auto* dialog = top<InputDialog>();
        ASSERT_NE(dialog, nullptr) << c.name;
        EXPECT_EQ(buttonNames(dialog), c.buttons) << c.name;
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("inputSuffix"))->text(), QStringLiteral("s"));
        // A null press has to be ruled out first. The name is then wrapped in a QByteArray because
        // comparing the bare pointer with a literal would compare addresses, not text.
        if (!c.press)
            navigator.maybePop();
        else if (QByteArray(c.press) == "enter")
            QTest::keyClick(dialog->field(), Qt::Key_Return);
        else
            dialog->findChild<QPushButton*>(QString::fromUtf8(c.press))->click();
        // Awaited only after the dialog was ended above; before that there would be no answer to
        // wait for.
        EXPECT_EQ(awaitTask(std::move(task)), c.result) << c.name;
        EXPECT_EQ(openDialogs(), 0) << c.name;
    }
}

// The rows sit on the root page of a navigator of this test's own, and a click on a row has to
// open its dialog there. That is why the checks go through topOf and rows, not through the
// fixture's top() and navigator.
TEST_F(DialogsTest, RowsWithoutAHostOfTheirOwnOpenTheKitsDialogsAndSheets)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* input = new InputRow(QStringLiteral("Port"), nullptr);
    input->setValue(QStringLiteral("7890"));
    auto* options = new OptionsRow(QStringLiteral("Mode"), nullptr);
    // The options are the numbers 1 and 2 with 1 as the current one; the function turns each into
    // the text to show.
    options->setRequest({QStringLiteral("Mode"), {1, 2}, 1, [](const QVariant& v) {
                             return v.toString();
                         }});
    auto* open = new OpenRow(QStringLiteral("DNS"), nullptr);
    // The page is made by a function when the row is opened. The object name is what finds it
    // again below.
    open->setRequest({[] {
                          auto* body = new QLabel(QStringLiteral("servers"));
                          body->setObjectName(QStringLiteral("dnsBody"));
                          return body;
                      },
        QStringLiteral("DNS"), 360, false, false, {}});
    for (QWidget* row : {static_cast<QWidget*>(input), static_cast<QWidget*>(options), static_cast<QWidget*>(open)})
        column->addWidget(row);
    Navigator rows;
    rows.resize(800, 600);
    rows.setRootPage(page);
    rows.show();
    auto topOf = [&rows]() -> QWidget* {
        return rows.topRoute() ? rows.topRoute()->content() : nullptr;
    };

    // The spy has to exist before the click, or an early signal would be missed.
    QSignalSpy edited(input, &InputRow::edited);
    QTest::mouseClick(input, Qt::LeftButton);
    auto* inputDialog = qobject_cast<InputDialog*>(topOf());
    ASSERT_NE(inputDialog, nullptr);
    EXPECT_EQ(inputDialog->field()->text(), QStringLiteral("7890"));
    inputDialog->field()->setText(QStringLiteral("7891"));
    QTest::keyClick(inputDialog->field(), Qt::Key_Return);
    // The signal may come after the key event has returned, so the test waits for it instead of
    // reading the count at once.
    ASSERT_TRUE(waitUntil([&] { return edited.count() == 1; }));
    EXPECT_EQ(edited.first().first().toString(), QStringLiteral("7891"));

    QSignalSpy chosen(options, &OptionsRow::chosen);
    // Settles the input dialog that is closing, so that topOf sees the route opened by the next
    // click.
    rows.finishTransitions();
    QTest::mouseClick(options, Qt::LeftButton);
    auto* optionsDialog = qobject_cast<OptionsDialog*>(topOf());
    ASSERT_NE(optionsDialog, nullptr);
    ASSERT_EQ(optionsDialog->rows().size(), 2);
    // Row 1 stands for the option 2, which is not the current one, so the signal must carry a
    // changed value.
    optionsDialog->rows().at(1)->activate();
    ASSERT_TRUE(waitUntil([&] { return chosen.count() == 1; }));
    EXPECT_EQ(chosen.first().first(), QVariant(2));

    // A wide window: the open row's page comes as a side sheet.
    rows.finishTransitions();
    QTest::mouseClick(open, Qt::LeftButton);
    rows.finishTransitions();
    ASSERT_EQ(rows.routes().size(), 2);
    // Searched for in the whole navigator, because the body need not be the route's content
    // itself: the sheet may wrap it.
    auto* body = rows.findChild<QLabel*>(QStringLiteral("dnsBody"));
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isVisible());
}

// Opens an input dialog and an add dialog on top of each other and measures both. In the wide
// window the width must be exact; in the narrow one it must lie between the dialog's minimum and
// the window's width. In both, each visible part must lie inside its dialog.
TEST_F(DialogsTest, DialogsInANarrowWindowShrinkTheirContentAndKeepTheirButtonsWhole)
{
    struct Case {
        const char* name;
        int windowWidth;
        int dialogWidth;  // content 300 wide plus the padding; 0: as much as the window gives
    };
    // 348 is the 300 of content and 48 of padding. A window 300 wide cannot hold that, so the
    // second case gives no exact width.
    const Case cases[] = {
        {"room to spare", 800, 348},
        {"narrower than the content", 300, 0},
    };
    for (const Case& c : cases) {
        navigator.resize(c.windowWidth, 600);
        auto input = InputDialog::show(navigator,
            {QStringLiteral("Mixed port"), QStringLiteral("7891"), std::nullopt, QStringLiteral("7890")});
        auto add = AddDialog::show(navigator, QStringLiteral("Hosts"), Field{QStringLiteral("Key"), {}, {}},
            Field{QStringLiteral("Value"), {}, {}});
        // mid(1) leaves out the root page's route, so the loop visits just the two dialogs.
        for (const Route* route : navigator.routes().mid(1)) {
            QWidget* dialog = route->content();
            QCoreApplication::processEvents();
            if (c.dialogWidth) {
                EXPECT_EQ(dialog->width(), c.dialogWidth) << c.name;
            }
            EXPECT_GE(dialog->width(), dialog->minimumSizeHint().width()) << c.name;
            EXPECT_LT(dialog->width(), c.windowWidth) << c.name;
            for (const QWidget* part : dialog->findChildren<QWidget*>()) {
                // Hidden parts, such as an error text not yet needed, have no place that must fit.
                // The question is asked relative to the dialog, so the state of the window around
                // it does not matter.
                if (!part->isVisibleTo(dialog))
                    continue;
                // A part may be nested several widgets deep, so its own geometry is relative to
                // its parent and has to be mapped to the dialog before comparing.
                const QRect inDialog(part->mapTo(dialog, QPoint()), part->size());
                EXPECT_TRUE(dialog->rect().contains(inDialog)) << c.name << " " << qPrintable(part->objectName());
                if (qobject_cast<const QPushButton*>(part)) {
                    // Other parts may shrink below their size hint; a button may not, as its label
                    // would be cut.
                    EXPECT_GE(part->width(), part->sizeHint().width())
                        << c.name << " " << qPrintable(part->objectName());
                }
            }
        }
        // One back action for each dialog, the add dialog on top going first. Both tasks then end
        // without an answer.
        navigator.maybePop();
        navigator.maybePop();
        EXPECT_FALSE(awaitTask(std::move(input)).has_value());
        EXPECT_FALSE(awaitTask(std::move(add)).has_value());
    }
}

TEST_F(DialogsTest, AddDialogFieldsGrowWithTheirTextUpToTwoAndThreeLines)
{
    auto task = AddDialog::show(navigator, QStringLiteral("Hosts"), Field{QStringLiteral("Key"), {}, {}},
        Field{QStringLiteral("Value"), {}, {}});
    auto* dialog = top<AddDialog>();
    ASSERT_NE(dialog, nullptr);
    // Fills the field with the given number of lines and returns the height it settles at. Zero
    // lines give an empty text, since joining an empty list yields an empty string.
    const auto heightWith = [](GrowingTextField* field, int lines) {
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text.append(QStringLiteral("line %1").arg(i));
        field->setText(text.join(QLatin1Char('\n')));
        // The field asks for a new height, then the form and the dialog are laid out again.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
        return field->height();
    };
    struct Case {
        const char* name;
        GrowingTextField* field;
        int tallest;
    };
    // The key field may reach two lines and the value field three, so the growing loop runs once
    // for the key and twice for the value.
    for (const Case& c : {Case{"key", dialog->keyEdit(), 2}, Case{"value", dialog->valueEdit(), 3}}) {
        const int one = heightWith(c.field, 1);
        int previous = one;
        for (int lines = 2; lines <= c.tallest; ++lines) {
            const int h = heightWith(c.field, lines);
            EXPECT_GT(h, previous) << c.name << " grows to " << lines << " lines";
            previous = h;
        }
        // Three lines more than the limit, five for the key and six for the value, must leave the
        // height where it was at the limit.
        EXPECT_EQ(heightWith(c.field, c.tallest + 3), previous) << c.name << " scrolls beyond " << c.tallest;
        // Coming straight from the overfull text, this also checks that the field shrinks again.
        EXPECT_EQ(heightWith(c.field, 0), one) << c.name << " is one line high when empty";
    }
    // Enter confirms the form rather than start a line in the value.
    dialog->keyEdit()->setText(QStringLiteral("k"));
    dialog->valueEdit()->setText(QString());
    // Real key events are needed here: setText would bypass the handling of Enter that is being
    // checked. The stored value "a" without a line break shows that Enter was taken as
    // confirmation.
    QTest::keyClicks(dialog->valueEdit(), QStringLiteral("a"));
    QTest::keyClick(dialog->valueEdit(), Qt::Key_Return);
    const std::optional<ListPageItem> item = awaitTask(std::move(task));
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->key, QStringLiteral("k"));
    EXPECT_EQ(item->value, QStringLiteral("a"));
}

// An entry is one line: what is stored holds no line break nor blanks around it, however it was
// typed or pasted, and Enter in either field confirms (or shows what is missing).
TEST_F(DialogsTest, AddDialogStoresEachEntryOnOneLineTrimmed)
{
    struct Case {
        const char* name;
        QString key;  // empty: a list of single values
        QString typed;  // typed into the value field, then Enter
        QString pasted;  // set in the value field as a paste would
        std::optional<ListPageItem> stored;  // none: the form stays open
    };
    // In the third case the blanks in front go, the line break and the paragraph separator are
    // removed, and the two pieces join with nothing between them: "*.lan" and ".example" become
    // "*.lan.example". The last two cases have nothing left after that, so they count as empty.
    const Case cases[] = {
        {"typed, then Enter", {}, QStringLiteral("x.test"), {}, ListPageItem{std::nullopt, QStringLiteral("x.test")}},
        {"pasted with a line break at the end", {}, {}, QStringLiteral("x.test\n"),
            ListPageItem{std::nullopt, QStringLiteral("x.test")}},
        {"pasted over lines", {}, {}, QStringLiteral("  *.lan\r\n.example\u2029"),
            ListPageItem{std::nullopt, QStringLiteral("*.lan.example")}},
        {"a host pair", QStringLiteral(" router.lan\n"), {}, QStringLiteral("192.168.1.1\n"),
            ListPageItem{QStringLiteral("router.lan"), QStringLiteral("192.168.1.1")}},
        {"only a line break", {}, {}, QStringLiteral("\n"), std::nullopt},
        {"only blanks", {}, {}, QStringLiteral("   "), std::nullopt},
    };
    // A widget receives the keyboard focus only in an active window, and the loop below gives the
    // focus to the value field.
    navigator.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&navigator));
    for (const Case& c : cases) {
        // Without a key field the form takes single values, and the stored item's key is then an
        // empty optional, not an empty string.
        std::optional<Field> key;
        if (!c.key.isEmpty()) {
            key = Field{QStringLiteral("Key"), c.key, {}};
        }
        auto task = AddDialog::show(navigator, QStringLiteral("Hosts"), key, Field{QStringLiteral("Value"), {}, {}});
        auto* dialog = top<AddDialog>();
        ASSERT_NE(dialog, nullptr) << c.name;
        GrowingTextField* value = dialog->valueEdit();
        value->setFocus();
        if (!c.pasted.isEmpty()) {
            value->setText(c.pasted);
            // Puts the caret behind the pasted text, so that Enter is pressed where a new line
            // would normally be started.
            value->moveCursor(QTextCursor::End);
        }
        QTest::keyClicks(value, c.typed);
        QTest::keyClick(value, Qt::Key_Return);
        if (!c.stored) {
            // The refused text must stay exactly as it was set: not trimmed, and with no line
            // break added by Enter.
            EXPECT_EQ(value->text(), c.pasted) << c.name << ": Enter adds no line";
            EXPECT_EQ(navigator.topRoute(), Route::of(dialog)) << c.name;
            EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("valueFieldError"))->isVisibleTo(dialog)) << c.name;
            // A refused form is still open and would lie under the next case's dialog, so it is
            // dismissed here.
            navigator.maybePop();
            EXPECT_FALSE(awaitTask(std::move(task)).has_value()) << c.name;
            continue;
        }
        const std::optional<ListPageItem> item = awaitTask(std::move(task));
        ASSERT_TRUE(item.has_value()) << c.name;
        EXPECT_EQ(item->key, c.stored->key) << c.name;
        EXPECT_EQ(item->value, c.stored->value) << c.name;
    }
}

TEST_F(DialogsTest, OptionsDialogMarksTheCurrentOptionAndClosesWithTheChosenOne)
{
    const QList<QVariant> options{QStringLiteral("rule"), QStringLiteral("global"), QStringLiteral("direct")};
    // The upper case makes label and value differ: the row reads "RULE", while the answer further
    // down must be the plain "direct".
    const auto label = [](const QVariant& v) {
        return v.toString().toUpper();
    };
    auto task = OptionsDialog::show(navigator, {QStringLiteral("Mode"), options, QStringLiteral("global"), label});
    auto* dialog = top<OptionsDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->rows().size(), 3);
    EXPECT_EQ(dialog->rows().at(0)->title(), QStringLiteral("RULE"));
    EXPECT_FALSE(dialog->rows().at(0)->isSelected());
    EXPECT_TRUE(dialog->rows().at(1)->isSelected());
    // There is nothing to confirm with: activating a row both chooses and closes.
    EXPECT_TRUE(buttonNames(dialog).isEmpty());
    dialog->rows().at(2)->activate();
    EXPECT_EQ(awaitTask(std::move(task)), QVariant(QStringLiteral("direct")));

    // Dismissing must give no answer, rather than fall back to the current option.
    auto dismissed = OptionsDialog::show(navigator, {QStringLiteral("Mode"), options, QStringLiteral("rule"), label});
    navigator.maybePop();
    EXPECT_FALSE(awaitTask(std::move(dismissed)).has_value());
}

// What the window shows of the options is what they draw: the backing store the screen is
// fed from holds the rows once the dialog is open, not what lay there before it.
TEST_F(DialogsTest, OptionsDialogsRowsReachTheScreen)
{
    // Until the window is exposed it may not have been painted, and there would be nothing on the
    // screen to compare.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    QList<QVariant> options;
    for (int i = 0; i < 12; ++i) {
        options.append(QStringLiteral("option %1").arg(i));
    }
    QCoreApplication::processEvents();
    // The dialog fades in as in the application, here one frame by hand: half way, then open.
    ThemeTokens tokens = purpleLight().tokens();
    // Replaces the fixture's instant opening by one so long that it cannot run to its end during
    // the test.
    tokens.motion.dialogEnter = 600000;
    const ScopedTheme fading(purpleLight().withTokens(tokens));
    auto task = OptionsDialog::show(navigator, {QStringLiteral("Language"), options, options.at(3), {}});
    auto* dialog = top<OptionsDialog>();
    ASSERT_NE(dialog, nullptr);
    ValueAnimation* opening = navigator.topRoute()->animation();
    ASSERT_NE(opening, nullptr);
    // Stopped so that time no longer moves it; the two progress values below are then the only
    // frames painted.
    opening->stop();
    // The half-way frame is painted on purpose: it leaves a half-transparent dialog in the backing
    // store, which the final frame has to replace completely.
    for (const double progress : {0.5, 1.0}) {
        opening->setProgress(progress);
        QCoreApplication::processEvents();
    }
    // Painted the way the window is: through the repaint manager into the backing store.
    const auto shown = [this] {
        QCoreApplication::processEvents();
        return navigator.screen()->grabWindow(navigator.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Draws the widgets anew into an image of their own, without reading the backing store, and so
    // serves as the reference. Both images get the same pixel format, so that the comparison is
    // about colours alone.
    const auto fresh = [this] {
        return navigator.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    QCoreApplication::processEvents();
    // The screen is read before the reference is drawn, so that drawing cannot have changed what
    // was read.
    const QImage onScreen = shown();
    const QImage drawn = fresh();
    ASSERT_EQ(onScreen.size(), drawn.size());
    // The dialog's place in the window's coordinates; what lies outside it is not compared.
    const QRect area = QRect(dialog->mapTo(&navigator, QPoint()), dialog->size());
    EXPECT_EQ(onScreen.copy(area), drawn.copy(area));
    navigator.maybePop();
    EXPECT_FALSE(awaitTask(std::move(task)).has_value());
}

// By keyboard alone: the dialog opens with the focus on the current option, Up and Down move it
// from option to option (staying at the ends), Enter or Space picks the focused one and Esc
// closes with none.
TEST_F(DialogsTest, OptionsDialogIsChosenFromByKeys)
{
    const QList<QVariant> options{QStringLiteral("rule"), QStringLiteral("global"), QStringLiteral("direct")};
    struct Case {
        const char* name;
        QList<Qt::Key> moves;
        Qt::Key pick;
        std::optional<QVariant> chosen;
    };
    // The focus starts on "global", row 1. One Down reaches row 2, and a second one stays there;
    // one Up reaches row 0, and a second one stays there too. Return, keypad Enter and Space are
    // each used to pick once or more.
    const Case cases[] = {
        {"Enter on the current one", {}, Qt::Key_Return, QVariant(QStringLiteral("global"))},
        {"Down, then Space", {Qt::Key_Down}, Qt::Key_Space, QVariant(QStringLiteral("direct"))},
        {"Down past the end", {Qt::Key_Down, Qt::Key_Down}, Qt::Key_Return, QVariant(QStringLiteral("direct"))},
        {"Up past the start", {Qt::Key_Up, Qt::Key_Up}, Qt::Key_Enter, QVariant(QStringLiteral("rule"))},
        {"Esc", {Qt::Key_Down}, Qt::Key_Escape, std::nullopt},
    };
    navigator.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&navigator));
    for (const Case& c : cases) {
        auto task = OptionsDialog::show(navigator, {QStringLiteral("Mode"), options, QStringLiteral("global"), {}});
        auto* dialog = top<OptionsDialog>();
        ASSERT_NE(dialog, nullptr) << c.name;
        // Checked before a key is sent, since the moves in the table count from the current
        // option.
        ASSERT_EQ(QApplication::focusWidget(), dialog->rows().at(1)) << c.name;
        for (const Qt::Key key : c.moves) {
            // The focused widget is asked for again at each step, because the previous key may
            // have moved the focus to another row.
            QTest::keyClick(QApplication::focusWidget(), key);
        }
        // Esc has no chosen option to compare with, so the check of the focused row is left out
        // for it.
        if (c.chosen) {
            const int at = static_cast<int>(options.indexOf(*c.chosen));
            EXPECT_EQ(QApplication::focusWidget(), dialog->rows().at(at)) << c.name;
        }
        QTest::keyClick(QApplication::focusWidget(), c.pick);
        EXPECT_EQ(awaitTask(std::move(task)), c.chosen) << c.name;
    }
}

// Nine languages in a window too low for them (a larger scale makes the rows taller): each row
// keeps its height, the dialog stays inside the window and scrolls, and the row the arrows
// reach comes into sight.
TEST_F(DialogsTest, OptionsDialogScrollsInALowWindowAndKeepsItsRowsHeight)
{
    QList<QVariant> options;
    for (int i = 0; i < 9; ++i) {
        options.append(QStringLiteral("language %1").arg(i));
    }
    int roomy = 0;  // a row's height in a window with room for all
    // The high window has to come first: its rows give the reference height that the rows in the
    // low window are compared with.
    for (const int height : {600, 320}) {
        navigator.resize(800, height);
        QCoreApplication::processEvents();
        navigator.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&navigator));
        auto task = OptionsDialog::show(navigator, {QStringLiteral("Language"), options, options.first(), {}});
        auto* dialog = top<OptionsDialog>();
        ASSERT_NE(dialog, nullptr) << height;
        // Laid out, and nothing else: the offscreen window would lose its activation.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_TRUE(navigator.rect().contains(QRect(dialog->mapTo(&navigator, QPoint()), dialog->size()))) << height;
        for (const RadioRow* row : dialog->rows()) {
            // Zero means nothing was measured yet, so the first row of the first round sets the
            // reference and later rows must match it.
            if (roomy == 0) {
                roomy = row->height();
            }
            EXPECT_EQ(row->height(), roomy) << height << " " << row->title().toStdString();
        }
        ASSERT_EQ(QApplication::focusWidget(), dialog->rows().first()) << height;
        // Eight presses lead from the first of the nine rows to the last.
        for (int i = 1; i < options.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        }
        RadioRow* last = dialog->rows().last();
        ASSERT_EQ(QApplication::focusWidget(), last) << height;
        auto* scroll = dialog->findChild<QScrollArea*>(QStringLiteral("optionsScroll"));
        ASSERT_NE(scroll, nullptr);
        // The row's rectangle as seen through the viewport. A top of zero or more and a bottom no
        // lower than the viewport's mean that the whole row is visible, not just an edge of it.
        const QRect inView(last->mapTo(scroll->viewport(), QPoint()), last->size());
        EXPECT_GE(inView.top(), 0) << height << ": the focused row is in sight";
        EXPECT_LE(inView.bottom(), scroll->viewport()->rect().bottom()) << height << ": the focused row is in sight";
        // Picks the last option and closes the dialog, leaving the navigator free for the next
        // height.
        QTest::keyClick(last, Qt::Key_Return);
        EXPECT_EQ(awaitTask(std::move(task)), options.last()) << height;
    }
}

TEST_F(DialogsTest, EachProgressCloserClosesOnlyItsOwnDialog)
{
    QWidget* context = navigator.topPage()->content();
    // Opened first and then covered by the input dialog, so a closer that simply closed the top
    // route would hit the wrong one.
    const DialogCloser first = DialogHelper::showProgressDialog(context, QStringLiteral("Switching"));
    auto other = InputDialog::show(navigator, {QStringLiteral("Name"), QStringLiteral("x"), {}, {}});
    Route* input = navigator.topRoute();
    first();
    // Two dialogs were open; the closer has taken away the lower one.
    EXPECT_EQ(openDialogs(), 1);
    EXPECT_TRUE(input->isOpen()) << "the dialog opened above the progress dialog stays";
    first();  // a second call finds its dialog gone and does nothing
    EXPECT_TRUE(input->isOpen());
    input->close();
    awaitTask(std::move(other));

    // Updated twice: exactly one progress dialog, showing the last message.
    DialogCloser closer = DialogHelper::showProgressDialog(context, QStringLiteral("one"));
    // Each update returns a closer that takes the place of the one handed in, so the result has to
    // be kept: the last one is what closes the dialog in the end.
    closer = DialogHelper::updateProgressDialog(context, QStringLiteral("two"), closer);
    closer = DialogHelper::updateProgressDialog(context, QStringLiteral("three"), closer);
    EXPECT_EQ(openDialogs(), 1);
    EXPECT_EQ(navigator.topRoute()->content()->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(),
        QStringLiteral("three"));
    // A click beside the dialog must not end it while the work it reports is still going on.
    EXPECT_FALSE(navigator.topRoute()->barrierDismissible());
    closer();
    EXPECT_EQ(openDialogs(), 0);
}

TEST_F(DialogsTest, AMessageDialogClosesItselfAndNothingElse)
{
    QWidget* context = navigator.topPage()->content();
    // No task or closer comes back from this call; the dialog goes by its own timer, which is why
    // the test waits below.
    DialogHelper::showMessageDialog(context, QStringLiteral("Switched"), MessageIcon::success);
    Route* message = navigator.topRoute();
    EXPECT_FALSE(message->barrierDismissible());
    auto other = InputDialog::show(navigator, {QStringLiteral("Name"), QStringLiteral("x"), {}, {}});
    Route* input = navigator.topRoute();
    // The count falls from two to one when the timer fires with the input dialog on top.
    ASSERT_TRUE(waitUntil([&] { return openDialogs() == 1; }));
    EXPECT_TRUE(input->isOpen()) << "the timer closed its own dialog, not the one on top";
    input->close();
    awaitTask(std::move(other));
}

// Return or Enter on a dialog's focused button presses it, as Space does.
TEST_F(DialogsTest, ReturnAndEnterPressTheFocusedButton)
{
    struct Case {
        Qt::Key key;
        const char* button;
        bool result;
    };
    // Return and the keypad's Enter are different key codes, so each has its own case. Space on
    // the cancel button is the behaviour the others are held against.
    for (const Case c : {Case{Qt::Key_Return, "confirmButton", true}, Case{Qt::Key_Enter, "confirmButton", true},
             Case{Qt::Key_Return, "cancelButton", false}, Case{Qt::Key_Space, "cancelButton", false}}) {
        QWidget* context = navigator.topPage()->content();
        auto asking = MessageDialog::showMessage(*context, QStringLiteral("Title"), QStringLiteral("Message"));
        // The dialog need not be open yet when showMessage returns, so the test waits for it
        // before looking it up.
        ASSERT_TRUE(waitUntil([&] { return openDialogs() == 1; }));
        auto* dialog = top<MessageDialog>();
        ASSERT_NE(dialog, nullptr);
        auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        button->setFocus();
        QTest::keyClick(button, c.key);
        EXPECT_TRUE(waitUntil([&] { return openDialogs() == 0; })) << c.button << " " << c.key;
        // If the key did not press the button, the failure is already recorded; the click then
        // closes the dialog so that awaiting the answer does not hang.
        if (openDialogs() != 0) {
            QTest::mouseClick(button, Qt::LeftButton);
        }
        const std::optional<bool> answer = awaitTask(std::move(asking));
        // Cancel must answer false, which is different from the empty optional of a dialog closed
        // without an answer.
        EXPECT_EQ(answer, std::optional<bool>(c.result)) << c.button << " " << c.key;
    }
}

// The label has no navigator around it, and a null context has none either. The fixture's
// navigator is there all the same, and its count of zero shows that it was not used as a
// substitute.
TEST_F(DialogsTest, WithoutANavigatorNothingOpensAndTheCloserDoesNothing)
{
    QLabel loose;
    DialogHelper::showMessageDialog(&loose, QStringLiteral("x"), MessageIcon::error);
    const DialogCloser closer = DialogHelper::showProgressDialog(&loose, QStringLiteral("x"));
    // The closer must be callable even though no dialog was opened, so callers need not check for
    // that.
    closer();
    DialogHelper::showMessageDialog(nullptr, QStringLiteral("x"), MessageIcon::info);
    EXPECT_EQ(openDialogs(), 0);
}

TEST_F(DialogsTest, AddDialogChecksForEmptyFieldsOnConfirm)
{
    struct Case {
        const char* name;
        // True for a form with key and value, false for one with a value field alone.
        bool pair;
        QString key;
        QString value;
        bool keyFails;
        bool valueFails;
    };
    // Each field is judged on its own: with both empty, both errors show at once instead of just
    // the first. A single blank counts as empty.
    const Case cases[] = {
        {"both filled", true, QStringLiteral("example.com"), QStringLiteral("1.2.3.4"), false, false},
        {"empty key", true, QString(), QStringLiteral("1.2.3.4"), true, false},
        {"empty value", true, QStringLiteral("k"), QString(), false, true},
        {"both empty", true, QString(), QString(), true, true},
        {"a blank is no value", false, QString(), QStringLiteral(" "), false, true},
        {"text list, empty", false, QString(), QString(), false, true},
    };
    for (const Case& c : cases) {
        std::optional<Field> key;
        if (c.pair)
            key = Field{QStringLiteral("Key"), c.key, {}};
        auto task =
            AddDialog::show(navigator, QStringLiteral("Hosts"), key, Field{QStringLiteral("Value"), c.value, {}});
        auto* dialog = top<AddDialog>();
        ASSERT_NE(dialog, nullptr) << c.name;
        // A form for single values has no key field, and keyEdit() is null there.
        EXPECT_EQ(dialog->keyEdit() != nullptr, c.pair);
        dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        const bool fails = c.keyFails || c.valueFails;
        EXPECT_EQ(navigator.topRoute() == Route::of(dialog), fails) << c.name;
        if (c.pair) {
            // This label is looked up for pairs only, as the pointer is used unchecked. The error
            // labels are read before the task is awaited, because an accepted dialog may be
            // deleted once events run.
            auto* keyError = dialog->findChild<QLabel*>(QStringLiteral("keyFieldError"));
            EXPECT_EQ(keyError->isVisibleTo(dialog), c.keyFails) << c.name;
            if (c.keyFails) {
                EXPECT_EQ(keyError->text(), QStringLiteral("Cannot be empty"));
            }
        }
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("valueFieldError"))->isVisibleTo(dialog), c.valueFails);
        if (fails) {
            navigator.maybePop();
            EXPECT_FALSE(awaitTask(std::move(task)).has_value());
            continue;
        }
        const std::optional<ListPageItem> item = awaitTask(std::move(task));
        ASSERT_TRUE(item.has_value()) << c.name;
        // The key is compared as an optional: a single value must come back with no key at all.
        EXPECT_EQ(item->key, c.pair ? std::optional<QString>(c.key) : std::nullopt);
        EXPECT_EQ(item->value, c.value);
    }
}

}  // namespace
}  // namespace veskar

namespace veskar {
namespace {

// The dark theme is set on one window and not on the application, so the dialog can have it only
// by taking it from the widgets it opens in. The check looks at the pixels of the title.
TEST(DialogLook, ADialogTakesTheThemeOfTheWindowItOpensIn)
{
    ScopedTheme instant(instantRoutes());
    QWidget window;
    // Takes the surrounding theme and changes only its brightness, so the instant routes set above
    // stay in force. It is set before the navigator is created inside the window.
    ThemeHost::derive(&window, [](const Theme& outer) { return outer.withBrightness(Brightness::dark); });
    auto* navigator = new Navigator(&window);
    navigator->setRootPage(new QLabel);
    window.resize(600, 400);
    // The window has no layout, so its child has to be given the size by hand.
    navigator->resize(600, 400);
    window.show();
    auto task = InputDialog::show(*navigator, {QStringLiteral("Mixed port"), QStringLiteral("7891"), {}, {}});
    auto* title = navigator->topRoute()->content()->findChild<QLabel*>(QStringLiteral("dialogTitle"));
    ASSERT_NE(title, nullptr);
    const QImage drawn = picture(*title, false);
    // The brightest pixel, weighted by its opacity, so that transparent ones count as black
    // whatever colour they carry. A grey of 200 at alpha 128 counts as 200 * 128 / 255 = 100,
    // below the limit of 160; dark text would stay below it too.
    int lightest = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            lightest = std::max(lightest, qGray(drawn.pixel(x, y)) * qAlpha(drawn.pixel(x, y)) / 255);
    EXPECT_GT(lightest, 160) << "the title is drawn in the dark theme's light text colour";
    navigator->maybePop();
    EXPECT_FALSE(awaitTask(std::move(task)).has_value());
}

}  // namespace
}  // namespace veskar
