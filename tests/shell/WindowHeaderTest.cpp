#include "shell/WindowHeader.h"
#include "shell/WindowHeaderContainer.h"
#include "widgets/IconButton.h"
#include "widgets/Theme.h"
#include "widgets/ThemeHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

namespace veskar {
namespace {

struct WindowHeaderFixture : testing::Test {
    WindowHeaderFixture()
    {
        page = new QLabel(QStringLiteral("page"));
        page->setObjectName(QStringLiteral("page"));
        container = new WindowHeaderContainer(page);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(container);
        window.resize(600, 400);
        window.show();
        header = container->header();
    }

    IconButton* button(const char* name) const { return header->findChild<IconButton*>(QLatin1String(name)); }
    void click(const char* name) const { QTest::mouseClick(button(name), Qt::LeftButton); }

    QWidget window;
    QLabel* page;
    WindowHeaderContainer* container;
    WindowHeader* header;
};

// The keyboard never rests on the title bar: neither Tab nor a focused control of the page that
// turns busy hands the focus to pin, minimise, maximise or close, where a Space would press them.
TEST(WindowHeaderTest, TheKeyboardFocusNeverRestsOnTheTitleBar)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* busy = new QPushButton(QStringLiteral("Check"));
    auto* field = new QLineEdit;
    column->addWidget(busy);
    column->addWidget(field);
    QWidget window;
    auto* container = new WindowHeaderContainer(page);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(container);
    window.resize(600, 400);
    window.show();
    const auto onTitleBar = [&] {
        QWidget* focus = window.focusWidget();
        return focus && container->header()->isAncestorOf(focus);
    };
    field->setFocus();
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
        EXPECT_FALSE(onTitleBar()) << i;
    }
    busy->setFocus();
    busy->setEnabled(false);
    EXPECT_FALSE(onTitleBar());
}

TEST_F(WindowHeaderFixture, PagesStartBelowTheTitleBar)
{
    EXPECT_EQ(header->geometry(), QRect(0, 0, 600, 40));
    EXPECT_EQ(page->geometry(), QRect(0, 40, 600, 360));
}

TEST_F(WindowHeaderFixture, PinTwiceLeavesTheWindowNoLongerOnTop)
{
    click("pinButton");
    EXPECT_TRUE(header->pinned());
    EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(button("pinButton")->iconName(), QStringLiteral("pin-filled"));
    click("pinButton");
    EXPECT_FALSE(header->pinned());
    EXPECT_FALSE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(button("pinButton")->iconName(), QStringLiteral("pin"));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(WindowHeaderFixture, MaximiseRestoreAndDoubleClickFollowTheTitleBarsFlag)
{
    click("maximizeButton");
    EXPECT_TRUE(header->maximized());
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(button("maximizeButton")->iconName(), QStringLiteral("restore"));

    QTest::mouseDClick(header, Qt::LeftButton, Qt::NoModifier, QPoint(300, 20));
    EXPECT_FALSE(header->maximized());
    EXPECT_FALSE(window.isMaximized());
    EXPECT_EQ(button("maximizeButton")->iconName(), QStringLiteral("maximize"));
}

// The flag is read once; a maximise done elsewhere (a system shortcut) is not seen, so the next
// press maximises the maximised window and the one after restores it.
TEST_F(WindowHeaderFixture, AMaximiseFromOutsideTakesTwoPressesToRestore)
{
    window.showMaximized();
    click("maximizeButton");
    EXPECT_TRUE(header->maximized());
    EXPECT_TRUE(window.isMaximized());
    click("maximizeButton");
    EXPECT_FALSE(window.isMaximized());
}

TEST_F(WindowHeaderFixture, MinimiseAndCloseAct)
{
    click("minimizeButton");
    EXPECT_TRUE(window.isMinimized());
    // Close asks the window to close as the system would; nothing here refuses it.
    QSignalSpy close(header, &WindowHeader::closeRequested);
    click("closeButton");
    EXPECT_EQ(close.size(), 1);
    EXPECT_FALSE(window.isVisible());
}

TEST(WindowHeader, ReadsTheWindowsStateWhenFirstShown)
{
    QWidget window;
    window.showMaximized();
    auto* header = new WindowHeader(&window);
    header->show();
    EXPECT_TRUE(header->maximized());
    EXPECT_FALSE(header->pinned());
}

// The frame as the user sees it, light and dark, for a look at the pictures.
TEST(WindowHeader, Screenshots)
{
    for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
        QWidget window;
        ThemeHost::pin(&window, Theme::make(0xFF6750A4, brightness));
        window.setAutoFillBackground(true);
        auto* page = new QLabel(QStringLiteral("Page content starts here"));
        page->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        page->setMargin(16);
        const QColor text = Theme::make(0xFF6750A4, brightness).colorScheme().onSurface;
        page->setStyleSheet(QStringLiteral("color: %1").arg(text.name()));
        auto* container = new WindowHeaderContainer(page);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(container);
        window.resize(720, 200);
        window.show();
        const QString name = brightness == Brightness::light ? QStringLiteral("window-frame-light.png")
                                                             : QStringLiteral("window-frame-dark.png");
        const QImage image = window.grab().toImage();
        EXPECT_TRUE(image.save(QStringLiteral(VESKAR_SHELL_SCREENSHOTS "/") + name));
        // The title strip is tinted and differs from the page below it.
        EXPECT_NE(image.pixelColor(200, 20), image.pixelColor(200, 120));
        // The other look of the pin and maximise buttons.
        container->header()->togglePinned();
        container->header()->toggleMaximized();
        EXPECT_TRUE(window.grab(QRect(0, 0, window.width(), 40))
                        .save(QStringLiteral(VESKAR_SHELL_SCREENSHOTS "/pinned-maximized-") + name));
    }
}

}  // namespace
}  // namespace veskar
