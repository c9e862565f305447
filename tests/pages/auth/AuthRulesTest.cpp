/*
 * Checks the form rules of the signed-out screens and the text made from a caught failure. Each
 * form case pairs a call on AuthRules with the message expected from it, and one parameterised
 * test runs the whole table against the English texts. No page is involved, so a wrong message
 * here comes from the rules or the texts. The failure text is checked apart, through a static
 * function that needs no AuthRules object.
 */
#include "pages/auth/AuthRules.h"
#include "AuthTestSupport.h"
#include "panel/HttpTypes.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Wraps the rule in a function because the rules take different arguments: registerEmail() needs a
// flag, requiredPassword() doesn't. A message of std::nullopt means that the input passes.
struct CheckCase {
    const char* name;
    std::function<std::optional<QString>(const AuthRules&)> check;
    std::optional<QString> message;
};

// GoogleTest prints a parameter with this operator; without one it would dump the bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const CheckCase& c)
{
    return out << c.name;
}

class AuthRulesTest : public ::testing::TestWithParam<CheckCase> { };

TEST_P(AuthRulesTest, GivesTheFieldMessageOrPasses)
{
    const AuthRules rules(texts());
    // Compares the optionals themselves, so a rule that returned an empty text instead of
    // std::nullopt would fail.
    EXPECT_EQ(GetParam().check(rules), GetParam().message);
}

// Expected for a malformed address and also for an empty one at sign-in; an empty address at
// registration gives the other text below.
const QString validEmail = QStringLiteral("Please enter a valid email address");
const QString inputEmail = QStringLiteral("Please input email");

INSTANTIATE_TEST_SUITE_P(Fields, AuthRulesTest,
    ::testing::Values(
        // Sign-in: only emptiness is checked.
        CheckCase{"login_email_empty", [](const AuthRules& r) { return r.requiredEmail({}); }, validEmail},
        CheckCase{"login_email_any_form", [](const AuthRules& r) { return r.requiredEmail(QStringLiteral("no-at")); },
            std::nullopt},
        CheckCase{"login_password_empty", [](const AuthRules& r) { return r.requiredPassword({}); },
            QStringLiteral("Please input password")},
        CheckCase{"login_password_one_char", [](const AuthRules& r) { return r.requiredPassword(QStringLiteral("x")); },
            std::nullopt},
        // Registration without endings: a whole address.
        CheckCase{"register_empty", [](const AuthRules& r) { return r.registerEmail({}, false); }, inputEmail},
        CheckCase{"register_whole_address",
            [](const AuthRules& r) { return r.registerEmail(QStringLiteral("Ann.B+x@Mail.example.COM"), false); },
            std::nullopt},
        CheckCase{"register_domain_without_dot",
            [](const AuthRules& r) { return r.registerEmail(QStringLiteral("ann@localhost"), false); }, validEmail},
        CheckCase{"register_space",
            [](const AuthRules& r) { return r.registerEmail(QStringLiteral("an n@mail.com"), false); }, validEmail},
        CheckCase{"register_one_letter_top_level",
            [](const AuthRules& r) { return r.registerEmail(QStringLiteral("ann@mail.c"), false); }, validEmail},
        CheckCase{"register_trailing_newline",
            [](const AuthRules& r) { return r.registerEmail(QStringLiteral("ann@mail.com\n"), false); }, validEmail},
        // Registration with endings: a local part and at most one "@".
        CheckCase{"suffix_local_part", [](const AuthRules& r) { return r.registerEmail(QStringLiteral("ann"), true); },
            std::nullopt},
        CheckCase{"suffix_any_domain",
            [](const AuthRules& r) { return r.registerEmail(QStringLiteral("ann@whatever"), true); }, std::nullopt},
        CheckCase{"suffix_two_ats", [](const AuthRules& r) { return r.registerEmail(QStringLiteral("a@b@c"), true); },
            QStringLiteral("Email format is incorrect")},
        CheckCase{"suffix_leading_at", [](const AuthRules& r) { return r.registerEmail(QStringLiteral("@b"), true); },
            inputEmail},
        // Registration password: eight characters at least.
        CheckCase{"password_empty", [](const AuthRules& r) { return r.registerPassword({}); },
            QStringLiteral("Please input password")},
        CheckCase{"password_seven", [](const AuthRules& r) { return r.registerPassword(QStringLiteral("1234567")); },
            QStringLiteral("Password must be at least 8 characters")},
        CheckCase{"password_eight", [](const AuthRules& r) { return r.registerPassword(QStringLiteral("12345678")); },
            std::nullopt},
        CheckCase{"password_seven_with_astral",
            [](const AuthRules& r) { return r.registerPassword(QStringLiteral("123456\U0001F600")); },
            QStringLiteral("Password must be at least 8 characters")},
        // Invitation and e-mail codes only when required.
        CheckCase{"invite_optional_empty", [](const AuthRules& r) { return r.inviteCode({}, false); }, std::nullopt},
        CheckCase{"invite_required_empty", [](const AuthRules& r) { return r.inviteCode({}, true); },
            QStringLiteral("Please input the invitation code")},
        CheckCase{"code_required_empty", [](const AuthRules& r) { return r.emailCode({}, true); },
            QStringLiteral("Please input the email code")},
        CheckCase{"code_not_required", [](const AuthRules& r) { return r.emailCode({}, false); }, std::nullopt},
        // Password reset: the new password's own caption, no length rule.
        CheckCase{"new_password_empty", [](const AuthRules& r) { return r.newPassword({}); },
            QStringLiteral("New password")},
        CheckCase{"new_password_one_char", [](const AuthRules& r) { return r.newPassword(QStringLiteral("x")); },
            std::nullopt}),
    [](const auto& shown) { return std::string(shown.param.name); });

// The prefix goes wherever it stands: "Exception: a Exception: b" becomes "a b". A text without it
// is unchanged.
TEST(AuthFailureText, EveryExceptionPrefixIsRemoved)
{
    const struct {
        // An exception_ptr keeps the dynamic type, so PanelError and std::runtime_error can share
        // one table.
        std::exception_ptr failure;
        QString shown;
    } cases[] = {
        {std::make_exception_ptr(PanelError(QStringLiteral("Exception: Request failed: bad"))),
            QStringLiteral("Request failed: bad")},
        {std::make_exception_ptr(std::runtime_error("Exception: a Exception: b")), QStringLiteral("a b")},
        {std::make_exception_ptr(PanelError(QStringLiteral("plain"))), QStringLiteral("plain")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AuthRules::failureText(c.failure), c.shown);
}

}  // namespace
}  // namespace veskar
