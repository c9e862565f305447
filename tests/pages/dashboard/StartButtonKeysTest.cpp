#include "DashboardWorld.h"
#include "pages/dashboard/StartButton.h"
#include "support/AwaitTask.h"
#include "widgets/FocusRing.h"
#include "widgets/TestSupport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar::startkeys {
namespace {

// Every text and icon on the pill reads at 4.5:1 or more against both ends of its gradient,
// stopped and running, in light and dark themes of several seeds.
TEST(StartButtonFace, TheContentReadsOnTheFaceInEveryTheme)
{
    struct Variant {
        const char* what;
        Brightness brightness;
        bool pureBlack;
    };
    const Variant variants[] = {
        {"light", Brightness::light, false},
        {"dark", Brightness::dark, false},
        {"pure black", Brightness::dark, true},
    };
    for (const QRgb seed : {ColorScheme::lightBlueSeed, kPurpleSeed, kTealSeed}) {
        for (const Variant& v : variants) {
            const Theme theme = Theme::make(seed, v.brightness, v.pureBlack);
            for (const bool running : {false, true}) {
                const StartButton::Face face = StartButton::face(theme, running);
                const std::string what =
                    std::string(v.what) + (running ? " running, seed " : " stopped, seed ") + std::to_string(seed);
                EXPECT_GE(contrast(face.content, face.from), 4.5) << what;
                EXPECT_GE(contrast(face.content, face.to), 4.5) << what;
            }
        }
    }
}

// The button is a Tab stop that shows a ring while it has the focus, and Space and Enter press
// it as a click does.
TEST(StartButtonKeys, TabReachesItItShowsTheFocusAndSpaceAndEnterPressIt)
{
    DashboardWorld w;
    w.makeReady();
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* before = new QPushButton(QStringLiteral("before"));
    row->addWidget(before);
    auto* button = new StartButton(w.context);
    row->addWidget(button);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus(Qt::TabFocusReason);
    button->grab();
    EXPECT_FALSE(FocusRing::shown(*button));

    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), button);
    button->grab();
    EXPECT_TRUE(FocusRing::shown(*button));

    QSignalSpy settled(button, &StartButton::switchSettled);
    QTest::keyClick(button, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return settled.count() == 1; }));
    EXPECT_EQ(w.statusCalls, std::vector<bool>{true});
    QTest::keyClick(button, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return settled.count() == 2; }));
    EXPECT_EQ(w.statusCalls, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace veskar::startkeys
