/*
 * Checks that loading a language sets the reading direction of the whole application and that
 * widgets follow it, windows already open as well as widgets made later. The direction is one
 * state shared by the process, so the fixture loads English again after a test. The tests mostly
 * go through the delegate and call InterfaceDirection directly where its own answer matters.
 */
#include "l10n/InterfaceDirection.h"
#include "l10n/AppLocalizationDelegate.h"
#include "l10n/CatalogueRuntime.h"
#include "l10n/LocaleRecord.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

// value() throws when the name is refused, which fails the test at once. The empty name in the
// table below has to parse too.
LocaleRecord parse(const char* text)
{
    return LocaleRecord::fromString(QString::fromUtf8(text)).value();
}

class InterfaceDirectionTest : public ::testing::Test {
protected:
    // The direction is the application's own; leave it as the other tests expect it.
    void TearDown() override { AppLocalizationDelegate::load(parse("en"), m_runtime); }

    void load(const char* locale) { AppLocalizationDelegate::load(parse(locale), m_runtime); }

    CatalogueRuntime m_runtime;
};

TEST_F(InterfaceDirectionTest, TheApplicationReadsInTheDirectionOfItsLanguage)
{
    struct Case {
        const char* requested;
        Qt::LayoutDirection direction;
    };
    const Case cases[] = {
        {"fa", Qt::RightToLeft},
        {"fa_IR", Qt::RightToLeft},
        {"fa_AF", Qt::RightToLeft},
        {"en", Qt::LeftToRight},
        {"ja_JP", Qt::LeftToRight},
        {"ko", Qt::LeftToRight},
        {"ru", Qt::LeftToRight},
        {"vi", Qt::LeftToRight},
        {"zh_TW", Qt::LeftToRight},
        // Arabic has no catalogue: the English texts it shows read left to right.
        {"ar_EG", Qt::LeftToRight},
        {"", Qt::LeftToRight},
    };
    for (const Case& c : cases) {
        load(c.requested);
        EXPECT_EQ(QGuiApplication::layoutDirection(), c.direction) << c.requested;
    }
    // Asked about the locale itself, the answer is right to left, although loading ar_EG above
    // left the application reading left to right.
    EXPECT_EQ(InterfaceDirection::of(parse("ar_EG")), Qt::RightToLeft);

    // Without Qt's own Persian texts (an install that ships no translations) as well.
    load("en");
    // The English load above put the direction back, so the change checked next comes from apply()
    // alone.
    ASSERT_TRUE(InterfaceDirection::apply(parse("fa")));
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
}

TEST_F(InterfaceDirectionTest, OpenWindowsTurnWhenTheLanguageChanges)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* first = new QLabel(QStringLiteral("1"));
    auto* second = new QLabel(QStringLiteral("2"));
    layout->addWidget(first);
    layout->addWidget(second);
    window.resize(240, 40);
    window.show();

    const auto firstStandsLeft = [&] {
        // Settles a pending layout now. No event loop runs in this test, so the labels could
        // otherwise still stand in their old places.
        layout->activate();
        return first->geometry().center().x() < second->geometry().center().x();
    };
    ASSERT_TRUE(firstStandsLeft());

    // The direction goes back and forth, so a window that turned just once would be caught; the
    // last step checks that it stays put between two languages of the same direction.
    const std::pair<const char*, bool> steps[] = {{"fa", false}, {"en", true}, {"fa_IR", false}, {"ja", true},
        {"vi", true}};
    for (const auto& [locale, leftToRight] : steps) {
        load(locale);
        EXPECT_EQ(window.isLeftToRight(), leftToRight) << locale;
        EXPECT_EQ(firstStandsLeft(), leftToRight) << locale;
    }

    load("fa");
    QLabel later(QStringLiteral("later"));
    EXPECT_TRUE(later.isRightToLeft());
}

}  // namespace
}  // namespace veskar
