#include "widgets/SelectableTile.h"
#include "widgets/IconView.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace veskar {
namespace {

TEST(SelectableTile, ATapChoosesATappableTileAndOnlyAChosenTileHasACheck)
{
    const struct {
        const char* name;
        bool selected;
        bool tappable;
        Qt::MouseButton button;
        int taps;
    } cases[] = {
        {"a tile not chosen", false, true, Qt::LeftButton, 1},
        {"the chosen tile", true, true, Qt::LeftButton, 1},
        {"a tile waiting for its data", false, false, Qt::LeftButton, 0},
        {"the right button", false, true, Qt::RightButton, 0},
    };
    for (const auto& c : cases) {
        int taps = 0;
        auto tile = std::make_unique<SelectableTile>(c.selected, [&taps] { ++taps; });
        tile->setTappable(c.tappable);
        tile->resize(120, 60);
        tile->show();
        QTest::mouseClick(tile.get(), c.button, Qt::NoModifier, QPoint(60, 30));
        EXPECT_EQ(taps, c.taps) << c.name;
        EXPECT_EQ(tile->cursor().shape(), c.tappable ? Qt::PointingHandCursor : Qt::ArrowCursor) << c.name;
        std::unique_ptr<IconView> check(tile->makeCheck(QStringLiteral("checked"), 16));
        EXPECT_EQ(check != nullptr, c.selected) << c.name;
        if (check) {
            EXPECT_EQ(check->objectName(), QStringLiteral("checked")) << c.name;
        }
    }
}

}  // namespace
}  // namespace veskar
