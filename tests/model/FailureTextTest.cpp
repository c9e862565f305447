/*
 * Checks how a stored exception becomes the text a user reads. FailureText takes an exception_ptr
 * and yields the exception's message, a catalogue text in the current language, or a fallback when
 * the thrown object is no exception. The callers choose whether the "Exception: " marker stays and
 * whether the failure's own heading is included. The current language is shared by the whole
 * process through AppLocalizations::load, so the tests that switch it set English again at their
 * end.
 */
#include "model/FailureText.h"

#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;
using Prefix = FailureText::Prefix;

TEST(FailureTextTest, AFailureShowsItsMessageAndTheScreensChoiceForTheRest)
{
    // Removal takes out each "Exception: " and not just a leading one, so "Exception: a Exception:
    // b" becomes "a b". The UTF-8 row checks that the six bytes of the message are decoded into
    // two characters. An int is not derived from std::exception, so it has no message and the
    // given fallback is shown whatever the prefix choice.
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

// A failure named by its catalogue key, and the fallback for what is no exception, read in the
// language current when they are shown; the diagnostic stays in what() for the log.
TEST(FailureTextTest, CataloguedFailuresAndTheFallbackReadInTheCurrentLanguage)
{
    // Created once, before any language is loaded. It carries a key and its parameters, not a
    // finished text, which is how the same pointer can read differently for each language below.
    const auto noAnswer = std::make_exception_ptr(CataloguedFailure(QStringLiteral("failureUnreachable"),
        "GET /x failed: refused", {{u"error"_s, u"refused"_s}}));
    const struct {
        const char* language;
        QString unreachable;
        QString unknown;
    } cases[] = {
        {"en", u"Could not reach the server: refused"_s, u"unknown error"_s},
        {"fa",
            u"\u0627\u062a\u0635\u0627\u0644 \u0628\u0647 \u0633\u0631\u0648\u0631 \u0645\u0645\u06a9\u0646 \u0646\u0634\u062f: refused"_s,
            u"\u062e\u0637\u0627\u06cc \u0646\u0627\u0634\u0646\u0627\u062e\u062a\u0647"_s},
        {"ja",
            u"\u30b5\u30fc\u30d0\u30fc\u306b\u63a5\u7d9a\u3067\u304d\u307e\u305b\u3093\u3067\u3057\u305f\uff1arefused"_s,
            u"\u4e0d\u660e\u306a\u30a8\u30e9\u30fc"_s},
    };
    for (const auto& c : cases) {
        // Must come before the two checks, as both look up their text at the time of the call.
        AppLocalizations::load(LocaleRecord{QString::fromLatin1(c.language), std::nullopt, std::nullopt});
        EXPECT_EQ(FailureText::of(noAnswer, QString(), Prefix::removed), c.unreachable) << c.language;
        EXPECT_EQ(FailureText::unknownError(), c.unknown) << c.language;
    }
    // Puts English back, since tests that run later in this process would otherwise see the last
    // language of the table.
    AppLocalizations::load(LocaleRecord{u"en"_s, std::nullopt, std::nullopt});
    try {
        // Rethrowing is the way to reach the object behind an exception_ptr. Its what() is the
        // diagnostic given at construction, unaffected by the languages loaded since.
        std::rethrow_exception(noAnswer);
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "GET /x failed: refused");
    }
}

// The one rule for a failure's text on screen: each kind of failure, under the failure's own
// heading and under the screen's, and in full with "Exception: " kept, in English and in Persian.
TEST(FailureTextTest, EachKindOfFailureReadsByTheOneRuleInTheUsersLanguage)
{
    using Heading = FailureText::Heading;
    const struct {
        const char* language;
        QString requestFailed;
        QString unreachable;
        QString unknown;
    } languages[] = {
        {"en", u"Request failed"_s, u"Could not reach the server: refused"_s, u"unknown error"_s},
        {"fa", u"\u062f\u0631\u062e\u0648\u0627\u0633\u062a \u0646\u0627\u0645\u0648\u0641\u0642 \u0628\u0648\u062f"_s,
            u"\u0627\u062a\u0635\u0627\u0644 \u0628\u0647 \u0633\u0631\u0648\u0631 \u0645\u0645\u06a9\u0646 \u0646\u0634\u062f: refused"_s,
            u"\u062e\u0637\u0627\u06cc \u0646\u0627\u0634\u0646\u0627\u062e\u062a\u0647"_s},
    };
    for (const auto& l : languages) {
        AppLocalizations::load(LocaleRecord{QString::fromLatin1(l.language), std::nullopt, std::nullopt});
        // Read after the load, because the panel failures below are built with this heading as
        // plain text. For the same reason the cases are rebuilt for each language.
        const QString heading = appLocalizations().requestFailed();
        // Compared with a literal first, since the expected strings below are made from this same
        // heading and could not reveal a wrong one.
        ASSERT_EQ(heading, l.requestFailed) << l.language;
        const struct {
            const char* name;
            std::exception_ptr failure;
            // The heading, a colon and the detail, or the detail alone where the failure was built
            // without a heading.
            QString underItsOwnHeading;
            // The detail only, for a screen that already shows a heading of its own. Catalogued
            // failures and other exceptions have no separate heading, so their text is the same in
            // both columns.
            QString underTheScreens;
            // As under its own heading, but with "Exception: " left in place. For the marked panel
            // failure that marker stands after the heading, in front of the detail.
            QString fullText;
        } cases[] = {
            {"panel failure with a heading", std::make_exception_ptr(PanelError(heading, u"closed"_s)),
                heading + u": closed"_s, u"closed"_s, heading + u": closed"_s},
            {"panel failure standing alone", std::make_exception_ptr(PanelError(u"closed"_s)), u"closed"_s, u"closed"_s,
                u"closed"_s},
            {"panel failure with the marker", std::make_exception_ptr(PanelError(heading, u"Exception: closed"_s)),
                heading + u": closed"_s, u"closed"_s, heading + u": Exception: closed"_s},
            {"catalogued failure",
                std::make_exception_ptr(
                    CataloguedFailure(u"failureUnreachable"_s, "GET /x: refused", {{u"error"_s, u"refused"_s}})),
                l.unreachable, l.unreachable, l.unreachable},
            {"other exception", std::make_exception_ptr(std::runtime_error("Exception: timed out")), u"timed out"_s,
                u"timed out"_s, u"Exception: timed out"_s},
            {"not an exception", std::make_exception_ptr(42), l.unknown, l.unknown, l.unknown},
        };
        for (const auto& c : cases) {
            // No prefix is passed here or in the next check, and the marker is expected to be
            // gone, so removal is the default of shown(). The third check asks for it to be kept.
            EXPECT_EQ(FailureText::shown(c.failure, Heading::failure), c.underItsOwnHeading)
                << l.language << ": " << c.name;
            EXPECT_EQ(FailureText::shown(c.failure, Heading::screen), c.underTheScreens)
                << l.language << ": " << c.name;
            EXPECT_EQ(FailureText::shown(c.failure, Heading::failure, Prefix::kept), c.fullText)
                << l.language << ": " << c.name;
        }
    }
    AppLocalizations::load(LocaleRecord{u"en"_s, std::nullopt, std::nullopt});
}

}  // namespace
}  // namespace veskar
