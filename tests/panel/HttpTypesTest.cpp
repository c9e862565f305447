/*
 * Runs a table of bodies through ResponseData::decode and checks which kind comes out and what the
 * matching payload field holds. The kind found picks the payload check, so a row that decodes to
 * the wrong kind is still compared by the field of the kind it got. A body cut off in the middle
 * of its JSON must throw when JSON was asked for.
 */
#include "panel/HttpTypes.h"

#include <gtest/gtest.h>

using namespace veskar;

TEST(ResponseData, BodiesAreHandedOverAsTheRequestAsked)
{
    using K = ResponseData::Kind;
    struct Case {
        const char* what;
        ResponseType type;
        const char* contentType;
        QByteArray raw;
        K kind;
    };
    const Case cases[] = {
        {"bytes whatever the type", ResponseType::bytes, "application/json", "{\"a\":1}", K::bytes},
        {"text whatever the type", ResponseType::text, "application/json", "{\"a\":1}", K::text},
        {"JSON by its type", ResponseType::json, "Application/JSON; charset=utf-8", "{\"a\":1}", K::json},
        {"JSON of a vendor type", ResponseType::json, "application/problem+json", "[1]", K::json},
        {"text when the type is not JSON", ResponseType::json, "text/html", "<p>", K::text},
        {"nothing when empty", ResponseType::json, "application/json", "", K::none},
        {"empty bytes stay bytes", ResponseType::bytes, "", "", K::bytes},
        {"Latin-1 text", ResponseType::text, "text/plain", "Caf\xE9", K::text},
        {"Latin-1 under a JSON request", ResponseType::json, "text/plain", "Caf\xE9", K::text},
    };
    for (const auto& c : cases) {
        const ResponseData data = ResponseData::decode(c.type, c.contentType, c.raw);
        EXPECT_EQ(data.kind, c.kind) << c.what;
        switch (data.kind) {
        case K::bytes:
            EXPECT_EQ(data.bytes, c.raw) << c.what;
            break;
        case K::text:
            // For "Caf\xE9" the lone byte E9 is no valid UTF-8, so fromUtf8 puts a replacement
            // character there. The text alone could not give the received byte back.
            EXPECT_EQ(data.text, QString::fromUtf8(c.raw)) << c.what;
            // Kept as received: malformed UTF-8 must stay visible to a strict reader.
            EXPECT_EQ(data.bytes, c.raw) << c.what;
            break;
        case K::json:
            // dump() without an indent writes compact JSON, so JSON rows must be written without
            // spaces to compare equal.
            EXPECT_EQ(data.json.dump(), c.raw.toStdString()) << c.what;
            break;
        case K::none:
            break;
        }
    }
    EXPECT_ANY_THROW(ResponseData::decode(ResponseType::json, "application/json", "{\"a\":"));
}
