/*
 * Checks how several panel answers are read from JSON into records, mostly through tables of small
 * documents. The readers differ in strictness, and that is what the tables pin: some turn an odd
 * value into a default, others throw a RecordError that names the member. Readings that may fail
 * go through readError, which turns the exception into text, so one loop can handle good and bad
 * rows. Rows that should succeed are then read again and compared by field.
 */
#include "panel/AuthAnswer.h"
#include "panel/GuestConfig.h"
#include "panel/Notice.h"
#include "panel/PaymentResult.h"
#include "panel/WithdrawConfig.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using namespace veskar;

namespace {

Json j(const char* text)
{
    return Json::parse(text);
}

/// The read error's text, or "" when the reading succeeded.
template<class Read> QString readError(Read read)
{
    // Only a RecordError is turned into text. Another exception, such as a parse error from a
    // mistyped table row, passes through and fails the test instead of counting as the expected
    // refusal.
    try {
        read();
    } catch (const RecordError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

}  // namespace

// Numbers are compared by value, so 1.0 counts like 1. The JSON values true and "1" do not,
// although other readers take them for one, and 2 is not read as "non-zero, so on". An unsuitable
// value means "not required", never an error.
TEST(GuestConfigTest, OnlyTheNumberOneSwitchesARequirementOn)
{
    const struct {
        Json value;
        bool required;
    } cases[] = {{1, true}, {1.0, true}, {0, false}, {true, false}, {"1", false}, {nullptr, false}, {2, false}};
    for (const auto& c : cases) {
        const GuestConfig config =
            GuestConfig::fromJson(Json{{"is_email_verify", c.value}, {"is_invite_force", c.value}});
        EXPECT_EQ(config.emailCodeRequired, c.required) << c.value.dump();
        EXPECT_EQ(config.inviteRequired, c.required) << c.value.dump();
    }
}

// "mail.com" gains its "@", "@corp.net" keeps the one it has, and the number 7 becomes the text
// "@7". The empty text and null are dropped before the "@" is added, otherwise a bare "@" would
// remain as an ending.
TEST(GuestConfigTest, EndingsAreTextsBeginningWithAtWithoutEmptyOnes)
{
    const GuestConfig config =
        GuestConfig::fromJson(Json::parse(R"({"email_whitelist_suffix": ["mail.com", "", null, "@corp.net", 7]})"));
    EXPECT_EQ(config.suffixes,
        (QStringList{QStringLiteral("@mail.com"), QStringLiteral("@corp.net"), QStringLiteral("@7")}));
    // A text in place of the list is not taken as a single ending, and a document that is a list
    // or null gives the defaults. None of these throws.
    EXPECT_TRUE(GuestConfig::fromJson(Json{{"email_whitelist_suffix", "mail.com"}}).suffixes.isEmpty());
    EXPECT_TRUE(GuestConfig::fromJson(Json::array()).suffixes.isEmpty());
    EXPECT_FALSE(GuestConfig::fromJson(Json()).emailCodeRequired);
}

// `show` accepts a boolean or an integer: 1 is shown, 0 and 2 are not, and absent or null means
// hidden. The number 1.0 is an error here, unlike in the guest configuration, because a number
// with a fraction part is not taken as an integer. Tags are the lenient member: entries that are
// not texts are skipped, but something other than a list fails.
TEST(NoticeRecord, ReadingTable)
{
    struct Case {
        const char* name;
        const char* json;
        bool shown;
        std::optional<QString> title;
        std::optional<qint64> createdAt;
        QStringList tags;
        // For a failing row this is a piece of the message, usually the member's name, so the row
        // also proves which member was refused. The expected fields of such a row are not looked
        // at.
        const char* error;  // "" when the reading succeeds
    };
    const Case cases[] = {
        {"show true", R"({"show":true,"title":"t","created_at":5})", true, QStringLiteral("t"), 5, {}, ""},
        {"show one", R"({"show":1})", true, std::nullopt, std::nullopt, {}, ""},
        {"show zero", R"({"show":0})", false, std::nullopt, std::nullopt, {}, ""},
        {"show two", R"({"show":2})", false, std::nullopt, std::nullopt, {}, ""},
        {"show false", R"({"show":false})", false, std::nullopt, std::nullopt, {}, ""},
        {"show absent", R"({})", false, std::nullopt, std::nullopt, {}, ""},
        {"show null", R"({"show":null,"title":null})", false, std::nullopt, std::nullopt, {}, ""},
        {"show as text", R"({"show":"1"})", false, std::nullopt, std::nullopt, {}, "show"},
        {"show as number", R"({"show":1.0})", false, std::nullopt, std::nullopt, {}, "show"},
        {"title as number", R"({"show":1,"title":7})", false, std::nullopt, std::nullopt, {}, "title"},
        {"content as object", R"({"content":{}})", false, std::nullopt, std::nullopt, {}, "content"},
        {"created_at as text", R"({"created_at":"5"})", false, std::nullopt, std::nullopt, {}, "created_at"},
        {"tags keep texts only", R"({"tags":["a",1,null,"b"]})", false, std::nullopt, std::nullopt,
            {QStringLiteral("a"), QStringLiteral("b")}, ""},
        {"tags not a list", R"({"tags":"a"})", false, std::nullopt, std::nullopt, {}, "tags"},
        {"not an object", R"([1])", false, std::nullopt, std::nullopt, {}, "an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json json = j(c.json);
        const QString error = readError([&] { Notice::fromJson(json); });
        if (*c.error) {
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
            continue;
        }
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Read a second time because the first reading served only to catch an error and its
        // result was dropped.
        const Notice notice = Notice::fromJson(json);
        EXPECT_EQ(notice.shown, c.shown);
        EXPECT_EQ(notice.title, c.title);
        EXPECT_EQ(notice.createdAt, c.createdAt);
        EXPECT_EQ(notice.tags, c.tags);
    }
}

// One unreadable entry must not cost the user the whole list. Being hidden is no reason to leave
// an entry out: the notice with "show" 0 stays in the list, and only reading errors remove one.
TEST(NoticeRecord, AMalformedNoticeIsLeftOutAndTheOthersStay)
{
    struct Case {
        const char* name;
        const char* json;
        // A notice without a title appears as an empty text, so it still takes its place. In
        // "missing fields" the document {} is a readable notice and the expected list has two
        // entries.
        QStringList titles;  // of the notices read, in order
    };
    const Case cases[] = {
        {"all good", R"([{"show":1,"title":"a"},{"show":0,"title":"b"}])", {QStringLiteral("a"), QStringLiteral("b")}},
        {"show as text", R"([{"show":1,"title":"a"},{"show":"1","title":"x"},{"show":1,"title":"b"}])",
            {QStringLiteral("a"), QStringLiteral("b")}},
        {"title as number", R"([{"show":1,"title":7},{"show":1,"title":"b"}])", {QStringLiteral("b")}},
        {"content as object", R"([{"show":1,"title":"a","content":{}},{"title":"b"}])", {QStringLiteral("b")}},
        {"created_at as text", R"([{"title":"a"},{"title":"x","created_at":"5"}])", {QStringLiteral("a")}},
        {"tags not a list", R"([{"title":"x","tags":"a"},{"title":"b"}])", {QStringLiteral("b")}},
        {"not an object", R"(["x",{"title":"a"},7,null,[1],{"title":"b"}])",
            {QStringLiteral("a"), QStringLiteral("b")}},
        {"none readable", R"(["x",{"show":"yes"}])", {}},
        {"missing fields", R"([{},{"title":"b"}])", {QString(), QStringLiteral("b")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<Notice> notices;
        // The list reader must swallow the errors of single notices itself, so an error that gets
        // as far as this is a failure of the whole reading.
        const QString error = readError([&] { notices = Notice::listFromJson(j(c.json)); });
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        QStringList titles;
        for (const Notice& notice : notices) {
            titles.append(notice.title.value_or(QString()));
        }
        EXPECT_EQ(titles, c.titles);
    }
    // value(0) gives a default notice when the list is empty, so a dropped entry shows as a failed
    // comparison and not as an access past the end.
    EXPECT_EQ(Notice::listFromJson(j(R"([{"show":1,"content":"c"}])")).value(0).content, QStringLiteral("c"));
    // A list that is no list is still a failed answer.
    EXPECT_FALSE(readError([] { Notice::listFromJson(j(R"({})")); }).isEmpty());
}

// An empty list is a valid answer, while a missing or null member is an error, so "no methods" and
// "not told" stay apart. Blankness is judged after trimming but the stored text is not trimmed: "
// " is dropped and " Bank " keeps its spaces. Numbers and booleans become their JSON text.
TEST(WithdrawConfigRecord, MethodsTable)
{
    struct Case {
        const char* name;
        const char* json;
        QStringList methods;
        // Set for a member that is no list. The missing, null, text and object rows must all give
        // the same message, which is compared in full.
        bool fails;
    };
    const Case cases[] = {
        {"texts in order", R"({"withdraw_methods":["Alipay","USDT"]})",
            {QStringLiteral("Alipay"), QStringLiteral("USDT")}, false},
        {"blank ones left out, kept ones untrimmed", R"({"withdraw_methods":[" ","", " Bank "]})",
            {QStringLiteral(" Bank ")}, false},
        {"other kinds as text", R"({"withdraw_methods":[7,true]})", {QStringLiteral("7"), QStringLiteral("true")},
            false},
        {"empty list: withdrawals off", R"({"withdraw_methods":[],"withdraw_close":1})", {}, false},
        {"missing", R"({"withdraw_close":0})", {}, true},
        {"null", R"({"withdraw_methods":null})", {}, true},
        {"a text", R"({"withdraw_methods":"Alipay"})", {}, true},
        {"an object", R"({"withdraw_methods":{"a":"Alipay"}})", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json json = j(c.json);
        const QString error = readError([&] { WithdrawConfig::fromJson(json); });
        if (c.fails) {
            EXPECT_EQ(error, QStringLiteral("member 'withdraw_methods' is not a list"));
        } else {
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
            EXPECT_EQ(WithdrawConfig::fromJson(json).methods, c.methods);
        }
    }
}

// The data is looked at before the type: "1", "true" and "success" mean paid even when the type is
// 0. Otherwise type 0 leads to the QR code and type 1 to the address.
TEST(PaymentResultRecord, KindDataAndNextStep)
{
    using Next = PaymentResult::Next;
    struct Case {
        const char* reply;
        qint64 type;
        QString data;
        Next next;
    };
    // A type that cannot be read as a whole number falls back to 1. So "0" is read as 0, while 0.5
    // is not cut down to 0 and false is not taken for 0; either would turn an address into a QR
    // code. Data that is no text is kept as its JSON text, and null as an empty one.
    const Case cases[] = {
        {R"({"data":"u"})", 1, QStringLiteral("u"), Next::address},
        {R"({"type":0,"data":"qr"})", 0, QStringLiteral("qr"), Next::qrCode},
        {R"({"type":"0","data":"qr"})", 0, QStringLiteral("qr"), Next::qrCode},
        {R"({"type":0,"data":"1"})", 0, QStringLiteral("1"), Next::paid},
        {R"({"type":-1,"data":true})", -1, QStringLiteral("true"), Next::paid},
        {R"({"type":2,"data":"success"})", 2, QStringLiteral("success"), Next::paid},
        {R"({"type":0.5,"data":"x"})", 1, QStringLiteral("x"), Next::address},
        {R"({"type":false,"data":"x"})", 1, QStringLiteral("x"), Next::address},
        {R"({"type":"zero"})", 1, QString(), Next::address},
        {R"({"type":null,"data":null})", 1, QString(), Next::address},
        {R"({"data":{"url":"x"}})", 1, QStringLiteral(R"({"url":"x"})"), Next::address},
        {R"([])", 1, QString(), Next::address},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        const PaymentResult result = PaymentResult::fromReply(j(c.reply));
        EXPECT_EQ(result.type, c.type);
        EXPECT_EQ(result.data, c.data);
        // next() is worked out from the type and data just checked, so when several checks fail
        // the first one points to the cause.
        EXPECT_EQ(result.next(), c.next);
    }
}

// A token must be a JSON text: the number 7 is not turned into "7", as the payment data would be.
// A document that is itself a text, with no object around it, gives no token either. Other members
// such as is_admin do not disturb the reading.
TEST(AuthAnswerRecord, TokenOnlyFromAText)
{
    EXPECT_EQ(AuthAnswer::fromJson(j(R"({"auth_data":"T","is_admin":0})")).authData, QStringLiteral("T"));
    EXPECT_EQ(AuthAnswer::fromJson(j(R"({"auth_data":7})")).authData, QString());
    EXPECT_EQ(AuthAnswer::fromJson(j(R"({"auth_data":null})")).authData, QString());
    EXPECT_EQ(AuthAnswer::fromJson(j(R"({})")).authData, QString());
    EXPECT_EQ(AuthAnswer::fromJson(j(R"("T")")).authData, QString());
}
