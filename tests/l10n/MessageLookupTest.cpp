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

}  // namespace
}  // namespace veskar
