/*
 * Drives the page of geo data files in a window, with ResourcesWorld standing in for the core, the
 * files, the clock and the messages. A test prepares the world, opens the page and clicks a row's
 * chips. Updates and dialogs finish later, so it waits for the row or the dialog to change before
 * it checks the requests sent, the file reads, the stored addresses and the messages. Rows are
 * looked up by their label each time they are needed.
 */
#include "pages/resources/ResourcesPage.h"
#include "ResourcesWorld.h"
#include "control/StateProviders.h"
#include "pages/resources/GeoDataListItem.h"
#include "pages/resources/UpdateGeoUrlFormDialog.h"
#include "support/AwaitTask.h"
#include "widgets/CommonChip.h"
#include "widgets/GrowingTextField.h"
#include "widgets/PlainLabel.h"

#include "widgets/TestSupport.h"

#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;

// The window is declared last and so destroyed first, while the world its page works on still
// exists.
struct ResourcesPageTest : testing::Test {
    ScopedTheme scoped{instantRoutes()};
    ResourcesWorld w;
    ResourcesPage* page = nullptr;
    std::unique_ptr<ResourcesWindow> window;

    // Kept out of the fixture's construction so that a test can set files, held answers and
    // addresses before the page first reads them.
    void open()
    {
        page = new ResourcesPage(w.context);
        window = std::make_unique<ResourcesWindow>(page);
    }
    // Gives nullptr for a label no row has, and callers use the result unchecked, so the label has
    // to match exactly.
    GeoDataListItem* row(const QString& type) const
    {
        for (GeoDataListItem* r : page->rows()) {
            if (r->item().label == type) {
                return r;
            }
        }
        return nullptr;
    }
    void tap(QWidget* widget)
    {
        // A fatal assertion leaves only the function it stands in: after a null widget the click
        // is skipped, but the calling test goes on.
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    UpdateGeoUrlFormDialog* dialog() const
    {
        // A widget closed with deleteLater stays findable until its deletion event is handled, and
        // processEvents alone does not promise that. Sending these events first means a dialog
        // found here is still in use. It also means that a pointer from an earlier call may be
        // dead afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window->navigator.findChild<UpdateGeoUrlFormDialog*>();
    }
    GeoXUrl urls() const { return w.f.providers->patchClashConfig.value().geoXUrl; }
    void setUrls(const GeoXUrl& urls)
    {
        // Only the addresses are replaced in a copy of the current configuration, so its other
        // settings stay as they were.
        ClashConfig patch = w.f.providers->patchClashConfig.value();
        patch.geoXUrl = urls;
        w.f.providers->patchClashConfig.set(patch);
    }
};

// The label, the type sent and the file name are not derived from each other: GeoIp asks for
// GeoIP.dat and MMDB for geoip.metadb. The JSON is compared as text, so the order of its keys
// counts too.
TEST_F(ResourcesPageTest, EachRowAsksTheCoreForItsOwnFile)
{
    open();
    const struct {
        const char* type;
        const char* json;
    } cases[] = {
        {"GeoIp", R"({"geo-type":"GeoIp","geo-name":"GeoIP.dat"})"},
        {"GeoSite", R"({"geo-type":"GeoSite","geo-name":"GeoSite.dat"})"},
        {"MMDB", R"({"geo-type":"MMDB","geo-name":"geoip.metadb"})"},
        {"ASN", R"({"geo-type":"ASN","geo-name":"ASN.mmdb"})"},
    };
    QStringList order;
    for (GeoDataListItem* r : page->rows()) {
        order.append(r->title());
    }
    EXPECT_EQ(order, (QStringList{u"GeoIp"_s, u"GeoSite"_s, u"MMDB"_s, u"ASN"_s}));
    for (const auto& c : cases) {
        // Cleared before each tap, so the comparison below also fails when a row sends its request
        // twice or another row sends one.
        w.sentJson.clear();
        tap(row(QString::fromLatin1(c.type))->syncChip());
        ASSERT_TRUE(waitUntil([&] { return !row(QString::fromLatin1(c.type))->isUpdating(); })) << c.type;
        EXPECT_EQ(w.sentJson, QStringList{QString::fromLatin1(c.json)}) << c.type;
    }
    EXPECT_TRUE(w.services.messages.isEmpty());
}

TEST_F(ResourcesPageTest, EachRowSpinsUntilItsOwnUpdateEndsAndThenReadsItsFileAgain)
{
    // Answers for these two types are held back until release() is called. Holding two shows that
    // ending one update leaves the other running.
    w.held = {u"GeoIp"_s, u"ASN"_s};
    open();
    tap(row(u"GeoIp"_s)->syncChip());
    tap(row(u"ASN"_s)->syncChip());
    EXPECT_TRUE(row(u"GeoIp"_s)->isUpdating());
    EXPECT_TRUE(row(u"ASN"_s)->isUpdating());
    EXPECT_FALSE(row(u"MMDB"_s)->isUpdating());
    EXPECT_TRUE(row(u"GeoIp"_s)->findChild<QWidget*>(u"updatingSpinner"_s)->isVisible());
    EXPECT_FALSE(row(u"MMDB"_s)->findChild<QWidget*>(u"updatingSpinner"_s)->isVisible());
    const int readsBefore = w.infoReads.value(u"GeoIP.dat"_s);

    // The file changes before the answer is let go, because the row reads it again once the update
    // ends; 2048 bytes then read as 2 KB.
    w.files[u"GeoIP.dat"_s] = FileInfo{2048, w.clock.now()};
    w.release(u"GeoIp"_s);
    ASSERT_TRUE(waitUntil([&] { return !row(u"GeoIp"_s)->isUpdating(); }));
    EXPECT_TRUE(row(u"ASN"_s)->isUpdating()) << "the other row still waits for its own answer";
    EXPECT_FALSE(row(u"GeoIp"_s)->findChild<QWidget*>(u"updatingSpinner"_s)->isVisible());
    // Exactly one more read: none would leave the old size on the row, and two would mean a
    // needless second look.
    EXPECT_EQ(w.infoReads.value(u"GeoIP.dat"_s), readsBefore + 1);
    EXPECT_TRUE(row(u"GeoIp"_s)->fileLine()->text().startsWith(u"2 KB  \u00B7  "_s))
        << row(u"GeoIp"_s)->fileLine()->text().toStdString();
    // Ends the second update too, so the test does not finish with a task still waiting.
    w.release(u"ASN"_s);
    ASSERT_TRUE(waitUntil([&] { return !row(u"ASN"_s)->isUpdating(); }));
}

TEST_F(ResourcesPageTest, AFailedUpdateOrACoreThatDoesNotAnswerIsShownAsAFailure)
{
    // An answer carries the core's error text, and its second value tells whether there was an
    // answer at all. The core's text is shown word for word; a missing answer has none, so the
    // page supplies its own.
    const struct {
        const char* name;
        GeoAnswer answer;
        std::optional<QString> message;
    } cases[] = {
        {"done", GeoAnswer{}, std::nullopt},
        {"failedDownload", GeoAnswer{u"cannot download ASN.mmdb: HTTP status 404"_s},
            u"cannot download ASN.mmdb: HTTP status 404"_s},
        {"badFile", GeoAnswer{u"ASN.mmdb was not updated: it is no MaxMind DB file"_s},
            u"ASN.mmdb was not updated: it is no MaxMind DB file"_s},
        {"noAnswerInTime", GeoAnswer{QString(), false}, u"The core did not answer in time"_s},
    };
    open();
    for (const auto& c : cases) {
        w.services.messages.clear();
        w.answers[u"ASN"_s] = c.answer;
        // The count grows from case to case, so each case compares with its own start. The file is
        // read again after a failure as well, and that read is awaited separately from the end of
        // the update.
        const int readsBefore = w.infoReads.value(u"ASN.mmdb"_s);
        tap(row(u"ASN"_s)->syncChip());
        ASSERT_TRUE(waitUntil([&] { return !row(u"ASN"_s)->isUpdating(); })) << c.name;
        ASSERT_TRUE(waitUntil([&] { return w.infoReads.value(u"ASN.mmdb"_s) > readsBefore; })) << c.name;
        if (c.message) {
            EXPECT_EQ(w.services.messages, (QList<std::pair<QString, QString>>{{u"tip"_s, *c.message}})) << c.name;
        } else {
            EXPECT_TRUE(w.services.messages.isEmpty()) << c.name;
        }
    }
}

TEST_F(ResourcesPageTest, AMissingFileSaysSoAndAPresentOneShowsItsSizeAndAge)
{
    // The two sizes lie on either side of the change of unit: 1024 is still written in bytes,
    // while 1025 becomes KB and is rounded to 1. ASN gets no entry and therefore counts as
    // missing.
    w.files[u"GeoIP.dat"_s] = FileInfo{1025, w.clock.now().addDays(-3)};
    w.files[u"GeoSite.dat"_s] = FileInfo{1024, w.clock.now()};
    open();
    EXPECT_EQ(row(u"GeoIp"_s)->fileLine()->text(), u"1 KB  \u00B7  3 Days Ago"_s);
    EXPECT_EQ(row(u"GeoSite"_s)->fileLine()->text(), u"1024 B  \u00B7  Just"_s);
    EXPECT_EQ(row(u"ASN"_s)->fileLine()->text(), u"No file"_s);
    EXPECT_FALSE(row(u"ASN"_s)->findChild<QWidget*>(u"updatingSpinner"_s)->isVisible());
}

TEST_F(ResourcesPageTest, RightToLeftTheLinesAndChipsStartOnTheRight)
{
    w.files[u"GeoIP.dat"_s] = FileInfo{1025, w.clock.now().addDays(-3)};
    open();
    // Left to right comes second, so the row also has to turn back after having been mirrored. The
    // direction is set on the window and passes down to its children.
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        window->navigator.setLayoutDirection(direction);
        QCoreApplication::processEvents();
        GeoDataListItem* geo = row(u"GeoIp"_s);
        ASSERT_NE(geo->fileLine(), nullptr);
        const bool fromRight = direction == Qt::RightToLeft;
        // A label's left alignment is mirrored when its direction is right to left.
        // visualAlignment gives the side the text really ends up on, and the mask drops the
        // vertical part.
        for (PlainLabel* line : {geo->fileLine(), geo->addressLine()}) {
            EXPECT_EQ(QStyle::visualAlignment(line->layoutDirection(), line->alignment()) &
                    (Qt::AlignLeft | Qt::AlignRight),
                fromRight ? Qt::AlignRight : Qt::AlignLeft)
                << line->text().toStdString();
        }
        // The edit chip first, read from the side the row starts on.
        const int edit = geo->editChip()->mapTo(geo, QPoint()).x();
        const int sync = geo->syncChip()->mapTo(geo, QPoint()).x();
        EXPECT_EQ(edit > sync, fromRight);
        // This is the chip's right edge. Read from the right it lies past the middle of the row;
        // read from the left it does not, so the chip sits in the starting half in both
        // directions.
        EXPECT_EQ(geo->editChip()->mapTo(geo, QPoint(geo->editChip()->width(), 0)).x() > geo->width() / 2, fromRight);
    }
}

TEST_F(ResourcesPageTest, TheAddressDialogStoresOnlyANewValidAddressOfItsOwnRow)
{
    const GeoXUrl defaults;
    GeoXUrl start;
    // Only MMDB starts with an address other than the default, so it is the one row whose dialog
    // offers a reset.
    start.mmdb = u"https://mirror.example/country.mmdb"_s;
    setUrls(start);
    const struct {
        const char* name;
        const char* type;
        std::function<void(UpdateGeoUrlFormDialog&)> answer;
        bool resetShown;
        QString stored;  // the row's address afterwards
        std::optional<QString> message;
    } cases[] = {
        {"defaultHasNoReset", "GeoIp",
            [](UpdateGeoUrlFormDialog& d) {
                // The blank at the end is kept: the address is stored just as it was typed. A
                // blank before the scheme, in the ASN case, is refused and the old address stays.
                d.field()->setText(u"https://files.example/geoip.dat "_s);
                QTest::mouseClick(d.submitButton(), Qt::LeftButton);
            },
            false, u"https://files.example/geoip.dat "_s, std::nullopt},
        {"resetStoresTheDefault", "MMDB",
            [](UpdateGeoUrlFormDialog& d) {
                // The typed text must not be stored: a reset puts back the default address
                // whatever the field holds.
                d.field()->setText(u"https://typed.example/"_s);
                QTest::mouseClick(d.resetButton(), Qt::LeftButton);
            },
            true, defaults.mmdb, std::nullopt},
        {"blankBeforeTheScheme", "ASN",
            [](UpdateGeoUrlFormDialog& d) {
                d.field()->setText(u" https://typed.example/asn.mmdb"_s);
                QTest::mouseClick(d.submitButton(), Qt::LeftButton);
            },
            false, defaults.asn, u"Invalid url"_s},
        {"unchanged", "GeoSite", [](UpdateGeoUrlFormDialog& d) { QTest::mouseClick(d.submitButton(), Qt::LeftButton); },
            false, defaults.geosite, std::nullopt},
        {"dismissed", "GeoSite",
            [](UpdateGeoUrlFormDialog& d) {
                d.field()->setText(u"https://other.example/"_s);
                Navigator::rootOf(&d)->maybePop();
            },
            false, defaults.geosite, std::nullopt},
    };
    open();
    // The cases run on one page and their changes add up: after the first, GeoIp keeps its new
    // address. That is why the other rows are compared with a copy taken at the start of each
    // round and not with the defaults.
    for (const auto& c : cases) {
        w.services.messages.clear();
        const GeoXUrl before = urls();
        GeoDataListItem* r = row(QString::fromLatin1(c.type));
        tap(r->editChip());
        ASSERT_TRUE(waitUntil([&] { return dialog(); })) << c.name;
        // This pointer is good only until the answer is given. The next call of dialog() may
        // delete the closed dialog, so it is not used after that.
        UpdateGeoUrlFormDialog* d = dialog();
        EXPECT_EQ(d->title(), QString::fromLatin1(c.type)) << c.name;
        EXPECT_EQ(d->field()->text(), r->addressLine()->text()) << c.name;
        EXPECT_EQ(d->resetButton() != nullptr, c.resetShown) << c.name;
        c.answer(*d);
        // The dialog closes in each of these cases, the refused address included; the refusal is
        // reported as a message afterwards.
        ASSERT_TRUE(waitUntil([&] { return !dialog(); })) << c.name;
        QCoreApplication::processEvents();
        const GeoXUrl after = urls();
        EXPECT_EQ(ResourcesRules::addressOf(after, r->item().key), c.stored) << c.name;
        EXPECT_EQ(row(QString::fromLatin1(c.type))->addressLine()->text(), c.stored) << c.name;
        for (const ResourcesRules::GeoItem& other : ResourcesRules::items()) {
            if (other.key != r->item().key) {
                EXPECT_EQ(ResourcesRules::addressOf(after, other.key), ResourcesRules::addressOf(before, other.key))
                    << c.name << " changed " << other.key.toStdString();
            }
        }
        if (c.message) {
            // The message carries the row's label as its title, unlike a failed update, which uses
            // a general one.
            EXPECT_EQ(w.services.messages,
                (QList<std::pair<QString, QString>>{{QString::fromLatin1(c.type), *c.message}}))
                << c.name;
        } else {
            EXPECT_TRUE(w.services.messages.isEmpty()) << c.name;
        }
    }
}

// An empty field is treated differently from a malformed address: the dialog stays open and waits
// for another entry.
TEST_F(ResourcesPageTest, AnEmptyAddressKeepsTheDialogOpen)
{
    open();
    tap(row(u"GeoIp"_s)->editChip());
    ASSERT_TRUE(waitUntil([&] { return dialog(); }));
    dialog()->field()->setText(QString());
    tap(dialog()->submitButton());
    QCoreApplication::processEvents();
    // dialog() has just cleared away widgets waiting for deletion, so finding one here means that
    // it really stayed.
    EXPECT_TRUE(dialog());
    // Typing does not bring a reset the dialog opened without.
    dialog()->field()->setText(u"https://other.example/"_s);
    EXPECT_FALSE(dialog()->resetButton());
    window->navigator.maybePop();
}

}  // namespace
}  // namespace veskar
