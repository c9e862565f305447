#include "l10n/MessageLookup.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

QString apply(const char16_t* message, const MessageArguments& arguments)
{
    return MessageLookup::apply(QString::fromUtf16(message), arguments);
}

TEST(MessageLookupTest, PutsEachArgumentInItsPlaceholder)
{
    const MessageArguments counts = {{QStringLiteral("n"), QStringLiteral("2")},
        {QStringLiteral("total"), QStringLiteral("5")}};
    EXPECT_EQ(apply(u"Checking availability... ({n}/{total})", counts), u"Checking availability... (2/5)");
    // The place in the sentence moves between languages; the names keep the numbers apart.
    EXPECT_EQ(apply(u"{total} / {n}", counts), u"5 / 2");
    EXPECT_EQ(apply(u"{n}{n}", counts), u"22");
    // A text that only looks like a placeholder, or names no argument, stays as it is.
    EXPECT_EQ(apply(u"{ n } {x} {} {", counts), u"{ n } {x} {} {");
    // Without arguments a text is fixed, braces and all.
    EXPECT_EQ(apply(u"{n}", {}), u"{n}");
}

TEST(MessageLookupTest, ArgumentTextIsNotReadAgain)
{
    const MessageArguments arguments = {{QStringLiteral("error"), QStringLiteral("bad {status}")},
        {QStringLiteral("status"), QStringLiteral("403")}};
    EXPECT_EQ(apply(u"Failed: {error} ({status})", arguments), u"Failed: bad {status} (403)");
}

TEST(MessageLookupTest, ReadsKeysInOrderAndRefusesMalformedCatalogues)
{
    QString error;
    auto lookup = MessageLookup::fromJson(QStringLiteral("en"), R"({"b": "B", "a": "A {x}"})", &error);
    ASSERT_TRUE(lookup) << error.toStdString();
    EXPECT_EQ(lookup->localeName(), u"en");
    EXPECT_EQ(lookup->keys(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    ASSERT_NE(lookup->message(QStringLiteral("a")), nullptr);
    EXPECT_EQ(*lookup->message(QStringLiteral("a")), u"A {x}");
    EXPECT_EQ(lookup->message(QStringLiteral("c")), nullptr);
    EXPECT_EQ(MessageLookup::placeholders(*lookup->message(QStringLiteral("a"))), QStringList{QStringLiteral("x")});

    // A key given twice keeps its first place and its last text.
    auto twice = MessageLookup::fromJson(QStringLiteral("en"), R"({"b": "1", "a": "A", "b": "2"})", &error);
    ASSERT_TRUE(twice) << error.toStdString();
    EXPECT_EQ(twice->keys(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_EQ(*twice->message(QStringLiteral("b")), u"2");

    // The first message that is not a text, in the catalogue's order, is the one named.
    EXPECT_FALSE(MessageLookup::fromJson(QStringLiteral("en"), R"({"x": "ok", "y": 1, "z": null})", &error));
    EXPECT_TRUE(error.contains(u"of y ")) << error.toStdString();

    for (const char* broken : {"", "[]", "\"text\"", "null", "{\"a\": 1}", "{\"a\": \"unterminated}",
             "{\"a\": {\"b\": \"x\"}}", "{\"a\": [\"x\"]}", "{\"a\": \"x\", \"a\": 2}", "{\"a\": \"x\"} trailing"}) {
        error.clear();
        EXPECT_FALSE(MessageLookup::fromJson(QStringLiteral("en"), broken, &error)) << broken;
        EXPECT_FALSE(error.isEmpty()) << broken;
    }
    EXPECT_FALSE(MessageLookup::fromFile(QStringLiteral("en"), QStringLiteral("/nonexistent.json"), &error));
}

// A message may be an object of plural forms; its "other" form reads where no count decides,
// and forms without "other" are refused.
TEST(MessageLookupTest, ReadsPluralFormsBesideTexts)
{
    QString error;
    auto lookup = MessageLookup::fromJson(QStringLiteral("ru"),
        R"({"a": "A", "days": {"one": "{n} день", "few": "{n} дня", "other": "{n} дня"}, "z": "Z"})", &error);
    ASSERT_TRUE(lookup) << error.toStdString();
    EXPECT_EQ(lookup->keys(), (QStringList{QStringLiteral("a"), QStringLiteral("days"), QStringLiteral("z")}));
    EXPECT_TRUE(lookup->hasForms(QStringLiteral("days")));
    EXPECT_FALSE(lookup->hasForms(QStringLiteral("a")));
    EXPECT_EQ(*lookup->message(QStringLiteral("days")), u"{n} дня");
    EXPECT_EQ(*lookup->message(QStringLiteral("days"), QStringLiteral("one")), u"{n} день");
    // A category the key has no form for reads its "other" form; a plain text reads itself.
    EXPECT_EQ(*lookup->message(QStringLiteral("days"), QStringLiteral("many")), u"{n} дня");
    EXPECT_EQ(*lookup->message(QStringLiteral("a"), QStringLiteral("one")), u"A");

    EXPECT_FALSE(MessageLookup::fromJson(QStringLiteral("ru"), R"({"days": {"one": "x"}})", &error));
    EXPECT_FALSE(MessageLookup::fromJson(QStringLiteral("ru"), R"({"days": {"other": 1}})", &error));
}

// Every form of text a catalogue may hold reads as JSON defines it: escapes, characters
// written as code units (a pair for one outside the basic plane), blanks of every kind between
// the parts, and texts in several scripts.
TEST(MessageLookupTest, ReadsEveryFormOfTextAsJsonDefinesIt)
{
    const struct {
        const char* json;
        QString expected;
    } cases[] = {
        {R"({"k":"plain"})", QStringLiteral("plain")},
        {R"({ "k" : "a\"b\\c\/d" })", QStringLiteral("a\"b\\c/d")},
        {R"({"k":"line\nnext\ttab\rback\bbell\fform"})", QStringLiteral("line\nnext\ttab\rback\bbell\fform")},
        {R"({"k":"caf\u00e9 \u0633"})", QStringLiteral("caf\u00e9 \u0633")},
        {R"({"k":"\ud83d\ude00!"})", QString::fromUtf8("\xF0\x9F\x98\x80!")},
        {"{\n\t\"k\"\r\n:\t\"\xD8\xB2\xD9\x85\xD8\xA7\xD9\x86 \xE6\x97\xA5\xE6\x9C\xAC\"\n}\n",
            QString::fromUtf8("\xD8\xB2\xD9\x85\xD8\xA7\xD9\x86 \xE6\x97\xA5\xE6\x9C\xAC")},
        {R"({"k":""})", QString()},
    };
    for (const auto& c : cases) {
        QString error;
        const auto lookup = MessageLookup::fromJson(QStringLiteral("en"), QByteArray(c.json), &error);
        ASSERT_TRUE(lookup) << c.json << ": " << error.toStdString();
        ASSERT_NE(lookup->message(QStringLiteral("k")), nullptr) << c.json;
        EXPECT_EQ(*lookup->message(QStringLiteral("k")), c.expected) << c.json;
    }
    const auto empty = MessageLookup::fromJson(QStringLiteral("en"), QByteArray(" { } "));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->keys().isEmpty());

    // What JSON does not allow is refused, as a general reader refuses it.
    for (const char* broken : {R"({"k":"\ud83d"})", R"({"k":"\ude00"})", R"({"k":"\x"})", R"({"k":"\u12"})",
             "{\"k\":\"tab\there\"}", "{\"k\":\"\xC3\x28\"}", R"({"k":"a",})", R"({"k" "a"})", R"({k:"a"})"}) {
        QString error;
        EXPECT_FALSE(MessageLookup::fromJson(QStringLiteral("en"), QByteArray(broken), &error)) << broken;
        EXPECT_FALSE(error.isEmpty()) << broken;
    }
}

}  // namespace
}  // namespace veskar
