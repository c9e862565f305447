#include "ResourcesWorld.h"
#include "l10n/AppLocalizations.h"
#include "pages/resources/GeoDataListItem.h"
#include "pages/resources/ResourcesPage.h"
#include "widgets/CommonChip.h"
#include "widgets/Navigator.h"
#include "widgets/PlainLabel.h"
#include "widgets/Sheets.h"
#include "widgets/ThemeHost.h"

#include "widgets/TestSupport.h"

#include <QLabel>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;

/// The window of the application at its smallest usual size, with the page opened from the
/// tools' "more" rows: a side sheet 360 wide over the blurred page.
struct ResourcesSheet {
    explicit ResourcesSheet(ResourcesWorld& w)
    {
        navigator.resize(900, 600);
        root = new QLabel(u"my"_s);
        navigator.setRootPage(root);
        navigator.show();
        page = new ResourcesPage(w.context);
        Sheets::ExtendPageOptions options;
        options.width = 360;
        options.isBlur = true;
        options.titleSource = [] {
            return appLocalizations().lookupKey(u"resources"_s);
        };
        Sheets::showExtendPage(root, page, options.titleSource(), options);
        settle();
    }
    /// Each nested layout that lays itself out again tells its holder by a posted request, which
    /// the next round of events handles; the rounds cover the depth of the sheet's layouts.
    void settle()
    {
        navigator.finishTransitions();
        for (int round = 0; round < 8; ++round) {
            QCoreApplication::processEvents();
        }
    }
    /// The language changes as the application changes it: the new catalogue, then the news to
    /// every window.
    void switchTo(const QString& language)
    {
        AppLocalizations::load(LocaleRecord{language, std::nullopt, std::nullopt});
        ThemeHost::setLanguage(language);
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&navigator, &change);
        settle();
    }

    Navigator navigator;
    QLabel* root;
    ResourcesPage* page;
};

/// Restores English for the tests after.
struct English {
    ~English()
    {
        AppLocalizations::load(LocaleRecord{u"en"_s, std::nullopt, std::nullopt});
        ThemeHost::setLanguage(QString());
    }
};

QString text(const QRect& r)
{
    return u"(%1,%2 %3x%4)"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

/// Every part of every row is shown whole inside its row: the address with all its lines, both
/// chips below it, none over another.
void expectWhole(const ResourcesPage& page, const char* when)
{
    for (GeoDataListItem* row : page.rows()) {
        const std::string name = row->item().label.toStdString() + " " + when;
        PlainLabel* address = row->addressLine();
        ASSERT_NE(address, nullptr) << name;
        const QRect inRow(QPoint(), row->size());
        // As tall as its parts need at its width: nothing cut, no gap below.
        EXPECT_EQ(row->height(), row->heightForWidth(row->width())) << name;
        const QRect addressBox(address->mapTo(row, QPoint()), address->size());
        EXPECT_GE(address->height(), address->heightForWidth(address->width()))
            << name << ": the address " << address->width() << " wide is cut";
        EXPECT_TRUE(inRow.contains(addressBox)) << name << ": address " << text(addressBox).toStdString()
                                                << " outside the row " << text(inRow).toStdString();
        QList<QRect> chips;
        for (CommonChip* chip : {row->editChip(), row->syncChip()}) {
            ASSERT_NE(chip, nullptr) << name;
            const QRect box(chip->mapTo(row, QPoint()), chip->size());
            EXPECT_TRUE(chip->isVisibleTo(row)) << name << " " << chip->objectName().toStdString();
            EXPECT_GE(chip->width(), chip->sizeHint().width()) << name << " " << chip->objectName().toStdString();
            EXPECT_EQ(chip->height(), chip->sizeHint().height()) << name << " " << chip->objectName().toStdString();
            // Whole inside the row, and within what its holder shows of it.
            EXPECT_TRUE(inRow.contains(box))
                << name << " " << chip->objectName().toStdString() << " " << text(box).toStdString()
                << " outside the row " << text(inRow).toStdString();
            const QWidget* holder = chip->parentWidget();
            EXPECT_TRUE(QRect(QPoint(), holder->size()).contains(chip->geometry()))
                << name << " " << chip->objectName().toStdString() << " " << text(chip->geometry()).toStdString()
                << " outside its holder " << text(QRect(QPoint(), holder->size())).toStdString();
            EXPECT_FALSE(box.intersects(addressBox)) << name << " " << chip->objectName().toStdString();
            for (const QRect& other : chips) {
                EXPECT_FALSE(box.intersects(other)) << name << ": the chips overlap";
            }
            chips.append(box);
        }
    }
}

struct ResourcesSheetTest : testing::Test {
    ScopedTheme scoped{instantRoutes()};
    English english;
    ResourcesWorld w;

    void SetUp() override
    {
        w.files[u"GeoIP.dat"_s] = FileInfo{175, w.clock.now().addSecs(-13 * 60)};
        w.files[u"GeoSite.dat"_s] = FileInfo{233, w.clock.now().addSecs(-13 * 60)};
        w.files[u"geoip.metadb"_s] = FileInfo{1782, w.clock.now().addSecs(-13 * 60)};
    }
};

TEST_F(ResourcesSheetTest, RussianShowsBothChipsAndTheWholeAddress)
{
    AppLocalizations::load(LocaleRecord{u"ru"_s, std::nullopt, std::nullopt});
    ThemeHost::setLanguage(u"ru"_s);
    ResourcesSheet sheet(w);
    ASSERT_LE(sheet.page->width(), 360);
    expectWhole(*sheet.page, "opened in Russian");
}

TEST_F(ResourcesSheetTest, SwitchingToRussianWithTheSheetOpenShowsBothChipsAndTheWholeAddress)
{
    ResourcesSheet sheet(w);
    expectWhole(*sheet.page, "in English");
    sheet.switchTo(u"ru"_s);
    expectWhole(*sheet.page, "after switching to Russian");
    sheet.switchTo(u"en"_s);
    expectWhole(*sheet.page, "back in English");
}

// Right to left, the chips still start from the row's leading side: the edit chip on the right,
// the sync chip to its left.
TEST_F(ResourcesSheetTest, PersianLaysTheChipsFromTheRight)
{
    const ScopedPersian persian(true);
    ThemeHost::setLanguage(u"fa"_s);
    ResourcesSheet sheet(w);
    expectWhole(*sheet.page, "in Persian");
    for (GeoDataListItem* row : sheet.page->rows()) {
        CommonChip* edit = row->editChip();
        CommonChip* sync = row->syncChip();
        const std::string name = row->item().label.toStdString();
        EXPECT_EQ(edit->geometry().right(), edit->parentWidget()->width() - 1) << name;
        EXPECT_EQ(sync->y(), edit->y()) << name;
        EXPECT_LT(sync->geometry().right(), edit->x()) << name;
    }
}

}  // namespace
}  // namespace veskar
