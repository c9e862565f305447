/*
 * Checks the rules beneath the support screens as plain functions and values, with no window and
 * no panel. Most tests walk a table of cases in one loop and print the case's name or input on a
 * failure, so that the failing row can be found. The ticket texts are expected in English and the
 * loaded language is shared by the whole process, so a test that loads another one has to put
 * English back.
 */
#include "pages/support/SupportRules.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "pages/support/ActionGuard.h"
#include "pages/support/NoticeRules.h"
#include "pages/support/TicketRules.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace veskar {
namespace {

// Turns the tap offsets of the guard's table into instants. The base is arbitrary, since the
// guard's answers depend on the distance between taps: at(0) and at(1999) lie 1999 ms apart.
QDateTime at(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + ms);
}

TEST(NoticeRulesTest, OnlyNoticesShownAsTrueOrOneAreListedInTheirOrder)
{
    // The 2 in the fifth entry shows that being non-zero isn't enough, and the sixth that an
    // absent flag hides the notice. Entries 1, 2 and 7 remain, in the order of the input.
    const Json list = Json::parse(R"([
        {"id": 1, "title": "true", "show": true},
        {"id": 2, "title": "one", "show": 1},
        {"id": 3, "title": "zero", "show": 0},
        {"id": 4, "title": "false", "show": false},
        {"id": 5, "title": "two", "show": 2},
        {"id": 6, "title": "absent"},
        {"id": 7, "title": "true again", "show": true}
    ])");
    QStringList titles;
    for (const Notice& notice : NoticeRules::listed(Notice::listFromJson(list))) {
        titles.append(notice.title.value_or(QString()));
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("true"), QStringLiteral("one"), QStringLiteral("true again")}));
}

TEST(NoticeRulesTest, ContentIsHtmlOnlyWithATagThatStartsWithALetter)
{
    struct Case {
        const char* name;
        const char* content;
        bool html;
    };
    // A "<" directly followed by a letter and a ">" somewhere after it are both needed. "1 < 2 and
    // 3 > 2" has both signs but a blank after the first, while the link broken over two lines
    // shows that a line break may stand inside the tag.
    const Case cases[] = {
        {"empty", "", false},
        {"plain text", "Maintenance tonight", false},
        {"bold tag", "Read <b>this</b>", true},
        {"upper-case tag", "<P>Hello</P>", true},
        {"tag split over lines", "<a\nhref=\"https://example.com\">x</a>", true},
        {"a blank after each <", "1 < 2 and 3 > 2", false},
        {"a digit after each <", "x<3 and y>1", false},
        {"< and a letter but no > after it", "a <b", false},
        {"> only before the <", "> then <b", false},
        {"markdown with a link", "# Title\n[link](https://example.com)", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NoticeRules::isHtml(QString::fromUtf8(c.content)), c.html) << c.name;
    }
}

TEST(NoticeRulesTest, CardsStandInForMissingTitlePictureAndDate)
{
    Notice full;
    full.title = QStringLiteral("Hello");
    full.content = QStringLiteral("Body");
    full.imgUrl = QStringLiteral("https://example.com/a.png");
    // Local time, because the card's date is expected as the local day; a time fixed in UTC could
    // fall on the 6th or the 8th elsewhere.
    full.createdAt = QDateTime(QDate(2024, 3, 7), QTime(9, 5), QTimeZone::systemTimeZone()).toSecsSinceEpoch();
    Notice emptyPicture;
    // Present but empty, unlike an address that was never set. Both have to give a card without a
    // picture, so the screen has one case to handle.
    emptyPicture.imgUrl = QString();
    Notice datedZero;
    datedZero.createdAt = 0;
    NoticeRules::Card unknownDate;
    // A time of 0 raises this flag, whereas a notice with no time at all gives a card with neither
    // a date nor the flag.
    unknownDate.dateUnknown = true;
    struct Case {
        const char* name;
        Notice notice;
        NoticeRules::Card card;
    };
    const Case cases[] = {
        {"every field", full,
            {QStringLiteral("Hello"), QStringLiteral("Body"), QStringLiteral("https://example.com/a.png"),
                QStringLiteral("2024-03-07")}},
        {"nothing: no title, empty content", Notice{}, {{}, {}, {}, {}}},
        {"an empty picture address is none", emptyPicture, {{}, {}, {}, {}}},
        {"a time of 0 is an unknown date, not 1970", datedZero, unknownDate},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NoticeRules::card(c.notice), c.card) << c.name;
    }
}

TEST(NoticeRulesTest, DialogTakesEightyPercentOfTheWindowButNoMoreThan800Wide)
{
    // 80 % of 2000 is 1600, cut to 800, and the height stays at 80 % of 1000. The second window is
    // below the limit in width (480), and the third meets it exactly (800) with a height of 560.
    EXPECT_EQ(NoticeRules::dialogSize({2000, 1000}), QSize(800, 800));
    EXPECT_EQ(NoticeRules::dialogSize({600, 500}), QSize(480, 400));
    EXPECT_EQ(NoticeRules::dialogSize({1000, 700}), QSize(800, 560));
}

// The chat's request for devices is put to the user in the user's language.
TEST(SupportRulesTest, ThePermissionQuestionNamesTheDevicesInTheUsersLanguage)
{
    // The questions are UTF-16 literals because two of them aren't Latin; the language and device
    // names are plain ASCII. "midi" comes back unchanged in the sentence, and the comma between
    // two devices becomes "and" in English.
    const struct {
        const char* language;
        const char* resources;
        const char16_t* question;
    } cases[] = {
        {"en", "camera", u"The chat asks to use your camera. Allow it?"},
        {"en", "camera, microphone", u"The chat asks to use your camera and microphone. Allow it?"},
        {"en", "notifications", u"The chat asks to use your notifications. Allow it?"},
        {"en", "midi", u"The chat asks to use your midi. Allow it?"},
        {"ru", "microphone", u"Чат просит доступ к устройствам: микрофон. Разрешить?"},
        {"zh_CN", "camera", u"聊天请求使用您的摄像头。是否允许？"},
    };
    for (const auto& c : cases) {
        const QString language = QString::fromLatin1(c.language);
        // "zh_CN" splits at 2 into "zh" and "CN". "en" has no underscore, so the index is -1 and
        // the whole text is the language, with no country.
        const qsizetype split = language.indexOf(u'_');
        AppLocalizations::load(LocaleRecord{language.left(split < 0 ? language.size() : split), std::nullopt,
            split < 0 ? std::nullopt : std::optional(language.mid(split + 1))});
        EXPECT_EQ(SupportRules::permissionQuestion(QString::fromLatin1(c.resources)), QString::fromUtf16(c.question))
            << c.language << " " << c.resources;
    }
    // Later tests in this process compare English texts, so the last language of the table mustn't
    // stay loaded.
    AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
}

TEST(ActionGuardTest, RefusesWithinTwoSecondsOfTheLastAcceptedStart)
{
    struct Case {
        const char* name;
        QList<qint64> taps;
        QList<bool> accepted;
    };
    // The gap is counted from the last accepted tap, and exactly 2000 ms is enough. In the fourth
    // row the tap at 2000 passes because it is measured from 0; had the refused tap at 1500 moved
    // the time, the gap would be 500 ms and the tap refused.
    const Case cases[] = {
        {"first tap", {0}, {true}},
        {"second tap 1999 ms later", {0, 1999}, {true, false}},
        {"second tap 2000 ms later", {0, 2000}, {true, true}},
        {"a refused tap does not move the time", {0, 1500, 2000}, {true, false, true}},
        {"three quick taps then one after the gap", {0, 100, 200, 2100}, {true, false, false, true}},
    };
    for (const Case& c : cases) {
        // A new guard for each row, so that no accepted tap carries over from the row before.
        ActionGuard guard;
        QList<bool> got;
        for (qint64 ms : c.taps) {
            got.append(guard.tryStart(at(ms)));
        }
        EXPECT_EQ(got, c.accepted) << c.name;
    }
}

TEST(TicketRulesTest, FormSendsTrimmedTextsAndRefusesBlankOnes)
{
    using F = TicketRules::Form;
    struct Case {
        const char* name;
        const char* subject;
        const char* message;
        F form;
    };
    // The last two values of a form say that the subject or the message is missing. A blank text
    // sets its own flag and leaves the other text trimmed and usable, so the form can mark just
    // the field at fault.
    const Case cases[] = {
        {"both given", "  Cannot connect ", "\tHelp\n", {QStringLiteral("Cannot connect"), QStringLiteral("Help")}},
        {"blank subject", "   ", "Help", {{}, QStringLiteral("Help"), true, false}},
        {"blank message", "Subject", " \n ", {QStringLiteral("Subject"), {}, false, true}},
        {"both empty", "", "", {{}, {}, true, true}},
    };
    for (const Case& c : cases) {
        const F form = TicketRules::checkForm(QString::fromUtf8(c.subject), QString::fromUtf8(c.message));
        EXPECT_EQ(form, c.form) << c.name;
        // The expected validity is worked out from the row's flags: one missing text is enough to
        // make the form invalid.
        EXPECT_EQ(form.valid(), !c.form.subjectMissing && !c.form.messageMissing) << c.name;
    }
}

TEST(TicketRulesTest, LevelAndStatusTextsAndTints)
{
    using T = TicketRules::Tint;
    struct Case {
        qint64 level;
        const char* text;
        T tint;
    };
    // Levels outside 0 to 2, on either side, read "Unknown" and share their tint with "Low".
    const Case levels[] = {{0, "Low", T::other}, {1, "Medium", T::medium}, {2, "High", T::high},
        {5, "Unknown", T::other}, {-1, "Unknown", T::other}};
    for (const Case& c : levels) {
        Ticket ticket;
        ticket.level = c.level;
        EXPECT_EQ(ticket.levelText(), QString::fromUtf8(c.text)) << c.level;
        EXPECT_EQ(TicketRules::tint(c.level), c.tint) << c.level;
    }
    struct Status {
        qint64 status;
        const char* text;
        bool open;
    };
    // Status 0 alone counts as open. An unknown status such as 3 is treated as not open, so a
    // value the rules don't know gives no way to reply or close.
    const Status statuses[] = {{0, "Pending", true}, {1, "Closed", false}, {2, "Processed", false},
        {3, "Unknown", false}};
    for (const Status& c : statuses) {
        Ticket ticket;
        ticket.status = c.status;
        EXPECT_EQ(ticket.statusText(), QString::fromUtf8(c.text)) << c.status;
        EXPECT_EQ(TicketRules::isOpen(ticket), c.open) << c.status;
    }
}

TEST(TicketRulesTest, PreviewIsTheLastMessage)
{
    Ticket none;
    Ticket empty;
    // A message list that is there but empty, as against none at all in the ticket above. Neither
    // has a last message, so both must give no preview.
    empty.message = QList<TicketMessage>{};
    Ticket two;
    two.message = QList<TicketMessage>{{QStringLiteral("first"), 1, true}, {QStringLiteral("last"), 2, false}};
    EXPECT_EQ(TicketRules::preview(none), std::nullopt);
    EXPECT_EQ(TicketRules::preview(empty), std::nullopt);
    EXPECT_EQ(TicketRules::preview(two), QStringLiteral("last"));
}

TEST(TicketRulesTest, ThreadTimesReadUnknownForNoTimeAndErrorOutOfRange)
{
    using K = TicketRules::ThreadTime::Kind;
    const qint64 march = QDateTime(QDate(2024, 3, 7), QTime(9, 5), QTimeZone::systemTimeZone()).toSecsSinceEpoch();
    struct Case {
        const char* name;
        qint64 seconds;
        TicketRules::ThreadTime time;
    };
    // Zero and negative seconds mean that no time is known. The largest qint64 is a different
    // case: it can't even be turned into milliseconds without overflowing, and has to be reported
    // as an error and not as a wrong date.
    const Case cases[] = {
        {"zero", 0, {K::unknown, {}}},
        {"negative", -5, {K::unknown, {}}},
        {"a time", march, {K::time, QStringLiteral("2024-03-07 09:05")}},
        {"beyond every date", std::numeric_limits<qint64>::max(), {K::error, {}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TicketRules::threadTime(c.seconds), c.time) << c.name;
    }
    EXPECT_EQ(TicketRules::listTime(march), QStringLiteral("2024-03-07 09:05"));
}

}  // namespace
}  // namespace veskar
