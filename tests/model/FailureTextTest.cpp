#include "model/FailureText.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace veskar {
namespace {

using Prefix = FailureText::Prefix;

TEST(FailureTextTest, AFailureShowsItsMessageAndTheScreensChoiceForTheRest)
{
    const struct {
        const char* name;
        std::exception_ptr failure;
        Prefix prefix;
        QString shown;
    } cases[] = {
        {"message_kept", std::make_exception_ptr(std::runtime_error("Exception: timed out")), Prefix::kept,
            QStringLiteral("Exception: timed out")},
        {"every_marker_removed", std::make_exception_ptr(std::runtime_error("Exception: a Exception: b")),
            Prefix::removed, QStringLiteral("a b")},
        {"utf8_message", std::make_exception_ptr(std::runtime_error("\xE8\xB6\x85\xE6\x97\xB6")), Prefix::kept,
            QStringLiteral("\u8D85\u65F6")},
        {"not_an_exception", std::make_exception_ptr(42), Prefix::kept, QStringLiteral("unknown")},
        {"not_an_exception_removed", std::make_exception_ptr(42), Prefix::removed, QStringLiteral("unknown")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FailureText::of(c.failure, QStringLiteral("unknown"), c.prefix), c.shown) << c.name;
    }
}

}  // namespace
}  // namespace veskar
