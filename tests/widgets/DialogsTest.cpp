#include "TestSupport.h"
#include "support/AwaitTask.h"
#include "widgets/AddDialog.h"
#include "widgets/DialogHelper.h"
#include "widgets/GrowingTextField.h"
#include "widgets/InputDialog.h"
#include "widgets/InputRow.h"
#include "widgets/Navigator.h"
#include "widgets/OpenRow.h"
#include "widgets/OptionsDialog.h"
#include "widgets/OptionsRow.h"
#include "widgets/RadioRow.h"
#include "widgets/Route.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace veskar {
namespace {

class DialogsTest : public testing::Test {
protected:
    DialogsTest() : m_theme(instantRoutes())
    {
        englishTexts();
        navigator.resize(800, 600);
        navigator.setRootPage(new QLabel);
        navigator.show();
    }

    template<class Dialog> Dialog* top() const
    {
        Route* route = navigator.topRoute();
        return route ? qobject_cast<Dialog*>(route->content()) : nullptr;
    }

    int openDialogs() const { return static_cast<int>(navigator.routes().size()) - 1; }

    ScopedTheme m_theme;
    Navigator navigator;
};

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
        std::optional<QString> reset;
        QStringList buttons;
        const char* press;  // a button, "enter", or none (dismissed)
        std::optional<QString> result;
    };
    const QString port = QStringLiteral("7890");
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
        if (!c.press)
            navigator.maybePop();
        else if (QByteArray(c.press) == "enter")
            QTest::keyClick(dialog->field(), Qt::Key_Return);
        else
            dialog->findChild<QPushButton*>(QString::fromUtf8(c.press))->click();
        EXPECT_EQ(awaitTask(std::move(task)), c.result) << c.name;
        EXPECT_EQ(openDialogs(), 0) << c.name;
    }
}

TEST_F(DialogsTest, RowsWithoutAHostOfTheirOwnOpenTheKitsDialogsAndSheets)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* input = new InputRow(QStringLiteral("Port"), nullptr);
    input->setValue(QStringLiteral("7890"));
    auto* options = new OptionsRow(QStringLiteral("Mode"), nullptr);
    options->setRequest({QStringLiteral("Mode"), {1, 2}, 1, [](const QVariant& v) {
                             return v.toString();
                         }});
    auto* open = new OpenRow(QStringLiteral("DNS"), nullptr);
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

    QSignalSpy edited(input, &InputRow::edited);
    QTest::mouseClick(input, Qt::LeftButton);
    auto* inputDialog = qobject_cast<InputDialog*>(topOf());
    ASSERT_NE(inputDialog, nullptr);
    EXPECT_EQ(inputDialog->field()->text(), QStringLiteral("7890"));
    inputDialog->field()->setText(QStringLiteral("7891"));
    QTest::keyClick(inputDialog->field(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return edited.count() == 1; }));
    EXPECT_EQ(edited.first().first().toString(), QStringLiteral("7891"));

    QSignalSpy chosen(options, &OptionsRow::chosen);
    rows.finishTransitions();
    QTest::mouseClick(options, Qt::LeftButton);
    auto* optionsDialog = qobject_cast<OptionsDialog*>(topOf());
    ASSERT_NE(optionsDialog, nullptr);
    ASSERT_EQ(optionsDialog->rows().size(), 2);
    optionsDialog->rows().at(1)->activate();
    ASSERT_TRUE(waitUntil([&] { return chosen.count() == 1; }));
    EXPECT_EQ(chosen.first().first(), QVariant(2));

    // A wide window: the open row's page comes as a side sheet.
    rows.finishTransitions();
    QTest::mouseClick(open, Qt::LeftButton);
    rows.finishTransitions();
    ASSERT_EQ(rows.routes().size(), 2);
    auto* body = rows.findChild<QLabel*>(QStringLiteral("dnsBody"));
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isVisible());
}

TEST_F(DialogsTest, DialogsInANarrowWindowShrinkTheirContentAndKeepTheirButtonsWhole)
{
    struct Case {
        const char* name;
        int windowWidth;
        int dialogWidth;  // content 300 wide plus the padding; 0: as much as the window gives
    };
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
        for (const Route* route : navigator.routes().mid(1)) {
            QWidget* dialog = route->content();
            QCoreApplication::processEvents();
            if (c.dialogWidth) {
                EXPECT_EQ(dialog->width(), c.dialogWidth) << c.name;
            }
            EXPECT_GE(dialog->width(), dialog->minimumSizeHint().width()) << c.name;
            EXPECT_LT(dialog->width(), c.windowWidth) << c.name;
            for (const QWidget* part : dialog->findChildren<QWidget*>()) {
                if (!part->isVisibleTo(dialog))
                    continue;
                const QRect inDialog(part->mapTo(dialog, QPoint()), part->size());
                EXPECT_TRUE(dialog->rect().contains(inDialog)) << c.name << " " << qPrintable(part->objectName());
                if (qobject_cast<const QPushButton*>(part)) {
                    EXPECT_GE(part->width(), part->sizeHint().width())
                        << c.name << " " << qPrintable(part->objectName());
                }
            }
        }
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
    for (const Case& c : {Case{"key", dialog->keyEdit(), 2}, Case{"value", dialog->valueEdit(), 3}}) {
        const int one = heightWith(c.field, 1);
        int previous = one;
        for (int lines = 2; lines <= c.tallest; ++lines) {
            const int h = heightWith(c.field, lines);
            EXPECT_GT(h, previous) << c.name << " grows to " << lines << " lines";
            previous = h;
        }
        EXPECT_EQ(heightWith(c.field, c.tallest + 3), previous) << c.name << " scrolls beyond " << c.tallest;
        EXPECT_EQ(heightWith(c.field, 0), one) << c.name << " is one line high when empty";
    }
    // Enter starts a new line; the text keeps it.
    dialog->valueEdit()->setText(QStringLiteral("a"));
    dialog->valueEdit()->moveCursor(QTextCursor::End);
    QTest::keyClick(dialog->valueEdit(), Qt::Key_Return);
    QTest::keyClicks(dialog->valueEdit(), QStringLiteral("b"));
    dialog->keyEdit()->setText(QStringLiteral("k"));
    dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
    const std::optional<ListPageItem> item = awaitTask(std::move(task));
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->value, QStringLiteral("a\nb"));
}

TEST_F(DialogsTest, OptionsDialogMarksTheCurrentOptionAndClosesWithTheChosenOne)
{
    const QList<QVariant> options{QStringLiteral("rule"), QStringLiteral("global"), QStringLiteral("direct")};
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
    EXPECT_TRUE(buttonNames(dialog).isEmpty());
    dialog->rows().at(2)->activate();
    EXPECT_EQ(awaitTask(std::move(task)), QVariant(QStringLiteral("direct")));

    auto dismissed = OptionsDialog::show(navigator, {QStringLiteral("Mode"), options, QStringLiteral("rule"), label});
    navigator.maybePop();
    EXPECT_FALSE(awaitTask(std::move(dismissed)).has_value());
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
        ASSERT_EQ(QApplication::focusWidget(), dialog->rows().at(1)) << c.name;
        for (const Qt::Key key : c.moves) {
            QTest::keyClick(QApplication::focusWidget(), key);
        }
        if (c.chosen) {
            const int at = static_cast<int>(options.indexOf(*c.chosen));
            EXPECT_EQ(QApplication::focusWidget(), dialog->rows().at(at)) << c.name;
        }
        QTest::keyClick(QApplication::focusWidget(), c.pick);
        EXPECT_EQ(awaitTask(std::move(task)), c.chosen) << c.name;
    }
}

TEST_F(DialogsTest, EachProgressCloserClosesOnlyItsOwnDialog)
{
    QWidget* context = navigator.topPage()->content();
    const DialogCloser first = DialogHelper::showProgressDialog(context, QStringLiteral("Switching"));
    auto other = InputDialog::show(navigator, {QStringLiteral("Name"), QStringLiteral("x"), {}, {}});
    Route* input = navigator.topRoute();
    first();
    EXPECT_EQ(openDialogs(), 1);
    EXPECT_TRUE(input->isOpen()) << "the dialog opened above the progress dialog stays";
    first();  // a second call finds its dialog gone and does nothing
    EXPECT_TRUE(input->isOpen());
    input->close();
    awaitTask(std::move(other));

    // Updated twice: exactly one progress dialog, showing the last message.
    DialogCloser closer = DialogHelper::showProgressDialog(context, QStringLiteral("one"));
    closer = DialogHelper::updateProgressDialog(context, QStringLiteral("two"), closer);
    closer = DialogHelper::updateProgressDialog(context, QStringLiteral("three"), closer);
    EXPECT_EQ(openDialogs(), 1);
    EXPECT_EQ(navigator.topRoute()->content()->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(),
        QStringLiteral("three"));
    EXPECT_FALSE(navigator.topRoute()->barrierDismissible());
    closer();
    EXPECT_EQ(openDialogs(), 0);
}

TEST_F(DialogsTest, AMessageDialogClosesItselfAndNothingElse)
{
    QWidget* context = navigator.topPage()->content();
    DialogHelper::showMessageDialog(context, QStringLiteral("Switched"), MessageIcon::success);
    Route* message = navigator.topRoute();
    EXPECT_FALSE(message->barrierDismissible());
    auto other = InputDialog::show(navigator, {QStringLiteral("Name"), QStringLiteral("x"), {}, {}});
    Route* input = navigator.topRoute();
    ASSERT_TRUE(waitUntil([&] { return openDialogs() == 1; }));
    EXPECT_TRUE(input->isOpen()) << "the timer closed its own dialog, not the one on top";
    input->close();
    awaitTask(std::move(other));
}

TEST_F(DialogsTest, WithoutANavigatorNothingOpensAndTheCloserDoesNothing)
{
    QLabel loose;
    DialogHelper::showMessageDialog(&loose, QStringLiteral("x"), MessageIcon::error);
    const DialogCloser closer = DialogHelper::showProgressDialog(&loose, QStringLiteral("x"));
    closer();
    DialogHelper::showMessageDialog(nullptr, QStringLiteral("x"), MessageIcon::info);
    EXPECT_EQ(openDialogs(), 0);
}

TEST_F(DialogsTest, AddDialogChecksForEmptyFieldsOnConfirm)
{
    struct Case {
        const char* name;
        bool pair;
        QString key;
        QString value;
        bool keyFails;
        bool valueFails;
    };
    const Case cases[] = {
        {"both filled", true, QStringLiteral("example.com"), QStringLiteral("1.2.3.4"), false, false},
        {"empty key", true, QString(), QStringLiteral("1.2.3.4"), true, false},
        {"empty value", true, QStringLiteral("k"), QString(), false, true},
        {"both empty", true, QString(), QString(), true, true},
        {"a blank is a value", false, QString(), QStringLiteral(" "), false, false},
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
        EXPECT_EQ(dialog->keyEdit() != nullptr, c.pair);
        dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        const bool fails = c.keyFails || c.valueFails;
        EXPECT_EQ(navigator.topRoute() == Route::of(dialog), fails) << c.name;
        if (c.pair) {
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
        EXPECT_EQ(item->key, c.pair ? std::optional<QString>(c.key) : std::nullopt);
        EXPECT_EQ(item->value, c.value);
    }
}

}  // namespace
}  // namespace veskar

namespace veskar {
namespace {

TEST(DialogLook, ADialogTakesTheThemeOfTheWindowItOpensIn)
{
    ScopedTheme instant(instantRoutes());
    QWidget window;
    ThemeHost::derive(&window, [](const Theme& outer) { return outer.withBrightness(Brightness::dark); });
    auto* navigator = new Navigator(&window);
    navigator->setRootPage(new QLabel);
    window.resize(600, 400);
    navigator->resize(600, 400);
    window.show();
    auto task = InputDialog::show(*navigator, {QStringLiteral("Mixed port"), QStringLiteral("7891"), {}, {}});
    auto* title = navigator->topRoute()->content()->findChild<QLabel*>(QStringLiteral("dialogTitle"));
    ASSERT_NE(title, nullptr);
    const QImage drawn = picture(*title, false);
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
