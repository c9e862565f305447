#include "widgets/IsolatedText.h"
#include "FakeToastTimers.h"
#include "TestSupport.h"
#include "widgets/ActionItemData.h"
#include "widgets/CommonChip.h"
#include "widgets/CommonPopupMenu.h"
#include "widgets/EmojiText.h"
#include "widgets/LongListModel.h"
#include "widgets/LongListView.h"
#include "widgets/MessageItem.h"
#include "widgets/TooltipText.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace veskar {
namespace {

constexpr QSize kArea(320, 120);
const QString kMarkup = QStringLiteral("</script>");

// A painting widget showing `text`: the widget, and the text's place in it when it must be told
// apart from the rest of what the widget paints.
using Painter = std::function<std::unique_ptr<QWidget>(const QString& text)>;

struct PaintCase {
    const char* name;
    Painter make;
};

// What the widget paints, right to left or left to right, at a fixed size. Painters on pictures
// of their own (a list's chips) take the application's direction, as a language sets it.
QImage paintedIn(const Painter& make, const QString& text, Qt::LayoutDirection direction)
{
    return shownInDirection(direction, [&] {
        std::unique_ptr<QWidget> w = make(text);
        w->resize(kArea);
        return w;
    });
}

// The box of the pixels the text adds to the widget's picture: the same widget with a text of
// blanks lies under it.
QRect inkBox(const Painter& make, const QString& text, Qt::LayoutDirection direction)
{
    const QImage with = paintedIn(make, text, direction);
    const QImage without = paintedIn(make, QString(text.size(), QLatin1Char(' ')), direction);
    QRect box;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (colourDistance(with.pixelColor(x, y), without.pixelColor(x, y)) > 48) {
                box = box.united(QRect(x, y, 1, 1));
            }
        }
    }
    return box;
}

// Those pixels, cut to their box.
QImage textInk(const Painter& make, const QString& text, Qt::LayoutDirection direction)
{
    return paintedIn(make, text, direction).copy(inkBox(make, text, direction));
}

// A long list showing the text in each of its row's texts and chips.
class ListOf : public QWidget {
public:
    explicit ListOf(const QString& text, bool chip)
    {
        m_view.setParent(this);
        m_view.resize(kArea);
        LongListRow row{QStringLiteral("1"), {}, {}, {}, {}};
        if (chip) {
            row.chips = {text};
        } else {
            row.subtitle = text;
        }
        m_model.replace({row});
    }

private:
    LongListModel m_model;
    LongListView m_view{m_model};
};

std::unique_ptr<QWidget> menuOf(const QString& text)
{
    ActionItemData item;
    item.label = text;
    return std::make_unique<CommonPopupMenu>(QList<ActionItemData>{item});
}

std::unique_ptr<QWidget> toastOf(const QString& text)
{
    static FakeToastTimers timers;
    return std::make_unique<MessageItem>(CommonMessage::make(text), timers, std::chrono::milliseconds(0));
}

TEST(IsolatedText, ReadsByTheFirstStrongLetter)
{
    const struct {
        const char* name;
        QString text;
        Qt::LayoutDirection expected;
    } cases[] = {
        {"markup", kMarkup, Qt::LeftToRight},
        {"persian", QStringLiteral("\u0633\u0644\u0627\u0645"), Qt::RightToLeft},
        {"digitsBeforePersian", QStringLiteral("12 \u0633\u0644\u0627\u0645 abc"), Qt::RightToLeft},
        {"latinBeforePersian", QStringLiteral("<b>HK \u0633\u0644\u0627\u0645"), Qt::LeftToRight},
        {"noLetters", QStringLiteral("12:30 ->"), Qt::LeftToRight},
        {"empty", QString(), Qt::LeftToRight},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsolatedText::directionOf(c.text), c.expected) << c.name;
    }
}

// Its side still follows the layout: a leading-aligned Latin text stands at the right edge of
// a right-to-left widget.
TEST(IsolatedText, StandsOnTheLayoutsLeadingSide)
{
    const Painter title = [](const QString& text) -> std::unique_ptr<QWidget> {
        return std::make_unique<TooltipText>(text);
    };
    const QRect box = inkBox(title, kMarkup, Qt::RightToLeft);
    EXPECT_GT(box.left(), kArea.width() / 2) << box.left();
}

class PaintedOutsideText : public testing::TestWithParam<PaintCase> { };

// Right to left, Latin text from outside reads as it does left to right: "</script>" is not
// drawn as "<script/>". Only the side it stands on changes.
TEST_P(PaintedOutsideText, ReadsInItsOwnDirectionRightToLeft)
{
    const Painter& make = GetParam().make;
    const QImage leftToRight = textInk(make, kMarkup, Qt::LeftToRight);
    const QImage rightToLeft = textInk(make, kMarkup, Qt::RightToLeft);
    ASSERT_FALSE(leftToRight.isNull());
    EXPECT_LT(inkDifference(leftToRight, rightToLeft), 0.02)
        << leftToRight.width() << "x" << leftToRight.height() << " against " << rightToLeft.width() << "x"
        << rightToLeft.height();
}

const PaintCase kPainters[] = {
    {"tooltipText",
        [](const QString& text) -> std::unique_ptr<QWidget> {
            return std::make_unique<TooltipText>(text);
        }},
    {"emojiText",
        [](const QString& text) -> std::unique_ptr<QWidget> {
            return std::make_unique<EmojiText>(text);
        }},
    {"chip",
        [](const QString& text) -> std::unique_ptr<QWidget> {
            return std::make_unique<CommonChip>(text, ChipType::action);
        }},
    {"popupMenu", menuOf},
    {"toast", toastOf},
    {"longListSubtitle",
        [](const QString& text) -> std::unique_ptr<QWidget> {
            return std::make_unique<ListOf>(text, false);
        }},
    {"longListChip",
        [](const QString& text) -> std::unique_ptr<QWidget> {
            return std::make_unique<ListOf>(text, true);
        }},
};

std::string painterName(const testing::TestParamInfo<PaintCase>& painter)
{
    return painter.param.name;
}

INSTANTIATE_TEST_SUITE_P(Kit, PaintedOutsideText, testing::ValuesIn(kPainters), painterName);

}  // namespace
}  // namespace veskar
