#include "TestSupport.h"
#include "widgets/ListItem.h"
#include "widgets/Switch.h"

#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace veskar {
namespace {

/// Dialogs answer what the test set; pages are recorded.
class FakeHost : public ListItemHost {
public:
    std::optional<QString> inputAnswer;
    std::optional<QVariant> optionsAnswer;
    ViewMode mode = ViewMode::mobile;
    int inputDialogs = 0, optionsDialogs = 0, containers = 0, sideSheets = 0;

    QCoro::Task<std::optional<QString>> showInputDialog(InputDelegate) override
    {
        ++inputDialogs;
        co_return inputAnswer;
    }
    QCoro::Task<std::optional<QVariant>> showOptionsDialog(OptionsDelegate) override
    {
        ++optionsDialogs;
        co_return optionsAnswer;
    }
    ViewMode viewMode() const override { return mode; }
    void openContainer(QWidget*, const OpenDelegate&) override { ++containers; }
    void showExtendPage(const OpenDelegate&) override { ++sideSheets; }
};

ListItem::Config titled(const QString& title)
{
    ListItem::Config c;
    c.title = ListItem::titleLabel(title, theme());
    return c;
}

void show(QWidget& w)
{
    w.resize(400, 56);
    w.show();
}

TEST(ListItem, SwitchRowTextTapTogglesOnceAndTheSwitchReportsTheNewState)
{
    for (bool value : {false, true}) {
        QList<bool> calls;
        ListItem row(titled(QStringLiteral("Allow LAN")), SwitchDelegate{value, [&](bool v) { calls.append(v); }},
                     theme());
        show(row);
        auto* title = row.findChild<QLabel*>(QStringLiteral("listItemTitle"));
        QTest::mouseClick(&row, Qt::LeftButton, {}, title->geometry().center());
        EXPECT_EQ(calls, QList<bool>{!value});
        calls.clear();
        QTest::mouseClick(row.findChild<Switch*>(QStringLiteral("switch")), Qt::LeftButton);
        EXPECT_EQ(calls, QList<bool>{!value});
    }
}

TEST(ListItem, SwitchRowHidesTheItemsOwnTrailing)
{
    auto config = titled(QStringLiteral("x"));
    config.trailing = new QLabel(QStringLiteral("trailing"));
    config.trailing->setObjectName(QStringLiteral("ownTrailing"));
    ListItem row(config, SwitchDelegate{true, {}}, theme());
    EXPECT_EQ(row.findChild<QLabel*>(QStringLiteral("ownTrailing")), nullptr);
    EXPECT_EQ(ListItem::defaultPadding(row.delegate()), QMargins(16, 0, 8, 0));
}

TEST(ListItem, RadioRowReportsItsValueEvenWhenAlreadyChosen)
{
    QList<QVariant> calls;
    auto onChanged = [&](std::optional<QVariant> v) { calls.append(v.value_or(QVariant())); };
    ListItem chosen(titled(QStringLiteral("Rule")), RadioDelegate{QStringLiteral("rule"), QStringLiteral("rule"), onChanged},
                    theme());
    show(chosen);
    QTest::mouseClick(&chosen, Qt::LeftButton, {}, QPoint(300, 28));
    QTest::mouseClick(chosen.findChild<Radio*>(QStringLiteral("radio")), Qt::LeftButton);
    EXPECT_EQ(calls, (QList<QVariant>{QStringLiteral("rule"), QStringLiteral("rule")}));
    EXPECT_TRUE(chosen.findChild<Radio*>()->isSelected());
    EXPECT_EQ(ListItem::defaultPadding(chosen.delegate()), QMargins(12, 0, 16, 0));

    ListItem other(titled(QStringLiteral("Global")), RadioDelegate{QStringLiteral("global"), QStringLiteral("rule"), onChanged},
                   theme());
    EXPECT_FALSE(other.findChild<Radio*>()->isSelected());
}

TEST(ListItem, CustomRadioRowShowsRadioTitleAndTrailingButNoSubtitle)
{
    auto config = titled(QStringLiteral("Rule"));
    config.customRow = true;
    config.subtitle = new QLabel(QStringLiteral("sub"));
    config.subtitle->setObjectName(QStringLiteral("sub"));
    config.trailing = new QLabel(QStringLiteral("tail"));
    config.trailing->setObjectName(QStringLiteral("tail"));
    ListItem row(config, RadioDelegate{1, 1, {}}, theme());
    EXPECT_NE(row.findChild<Radio*>(), nullptr);
    EXPECT_NE(row.findChild<QLabel*>(QStringLiteral("tail")), nullptr);
    EXPECT_NE(row.findChild<QLabel*>(QStringLiteral("listItemTitle")), nullptr);
    EXPECT_EQ(row.findChild<QLabel*>(QStringLiteral("sub")), nullptr);
}

TEST(ListItem, DismissedDialogsStillCallTheHandlerWithNone)
{
    FakeHost host;
    std::vector<std::optional<QString>> inputs;
    ListItem input(titled(QStringLiteral("Port")),
                   InputDelegate{QStringLiteral("Port"), QStringLiteral("7890"), std::nullopt,
                                 [&](std::optional<QString> v) { inputs.push_back(v); }, std::nullopt},
                   theme(), &host);
    show(input);
    QTest::mouseClick(&input, Qt::LeftButton);
    host.inputAnswer = QStringLiteral("7891");
    QTest::mouseClick(&input, Qt::LeftButton);
    EXPECT_EQ(host.inputDialogs, 2);
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_FALSE(inputs[0].has_value());
    EXPECT_EQ(inputs[1], QStringLiteral("7891"));

    std::vector<std::optional<QVariant>> options;
    ListItem choice(titled(QStringLiteral("Mode")),
                    OptionsDelegate{{1, 2}, QStringLiteral("Mode"), 1, [](const QVariant& v) { return v.toString(); },
                                    [&](std::optional<QVariant> v) { options.push_back(v); }},
                    theme(), &host);
    show(choice);
    QTest::mouseClick(&choice, Qt::LeftButton);
    ASSERT_EQ(options.size(), 1u);
    EXPECT_FALSE(options[0].has_value());
}

TEST(ListItem, OpenRowFollowsTheViewModeAtTheTap)
{
    FakeHost host;
    ListItem row(titled(QStringLiteral("DNS")), OpenDelegate{[] { return new QWidget; }, QStringLiteral("DNS"), 360, true, true},
                 theme(), &host);
    show(row);
    QTest::mouseClick(&row, Qt::LeftButton);
    host.mode = ViewMode::desktop;
    QTest::mouseClick(&row, Qt::LeftButton);
    EXPECT_EQ(host.containers, 1);
    EXPECT_EQ(host.sideSheets, 1);
}

TEST(ListItem, PlainRowCallsOnTap)
{
    int taps = 0;
    auto config = titled(QStringLiteral("About"));
    config.onTap = [&] { ++taps; };
    ListItem row(config, Delegate{}, theme());
    show(row);
    QTest::mouseClick(&row, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    ListItem inert(titled(QStringLiteral("About")), Delegate{}, theme());
    show(inert);
    QTest::mouseClick(&inert, Qt::LeftButton);  // nothing to call, nothing fails
}

TEST(ListSection, HeaderAndDividers)
{
    auto rows = [](int n) {
        QList<QWidget*> r;
        for (int i = 0; i < n; ++i)
            r.append(new QLabel(QString::number(i)));
        return r;
    };
    auto names = [](const QList<QWidget*>& widgets) {
        QStringList r;
        for (auto* w : widgets)
            r.append(w->objectName().isEmpty() ? QStringLiteral("row") : w->objectName());
        qDeleteAll(widgets);
        return r;
    };
    const QString title = QStringLiteral("General");
    EXPECT_EQ(names(generateSection({}, title, theme())), QStringList());
    EXPECT_EQ(names(generateSection(rows(1), title, theme())), (QStringList{QStringLiteral("listHeader"), QStringLiteral("row")}));
    EXPECT_EQ(names(generateSection(rows(3), std::nullopt, theme())),
              (QStringList{QStringLiteral("row"), QStringLiteral("listDivider"), QStringLiteral("row"),
                           QStringLiteral("listDivider"), QStringLiteral("row")}));
    auto* view = generateListView(rows(2));
    EXPECT_EQ(view->widget()->layout()->contentsMargins(), QMargins(0, 0, 0, 16));
    delete view;
}

TEST(ListHeader, LongTitleIsCutWithATooltip)
{
    ListHeader header(QStringLiteral("A very long section title that cannot fit in the space"), theme());
    header.resize(120, 40);
    header.show();
    auto* title = header.findChild<QLabel*>(QStringLiteral("listHeaderTitle"));
    EXPECT_FALSE(title->toolTip().isEmpty());
    ListHeader shortHeader(QStringLiteral("DNS"), theme());
    shortHeader.resize(400, 40);
    shortHeader.show();
    EXPECT_TRUE(shortHeader.findChild<QLabel*>(QStringLiteral("listHeaderTitle"))->toolTip().isEmpty());
}

}  // namespace
}  // namespace veskar
