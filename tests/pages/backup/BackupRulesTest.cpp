/*
 * Checks the rules behind the backup page as plain functions, without a window or a server. They
 * cover which form fields are refused, which addresses count as unencrypted, how an account is
 * built from the form or given a new file name, and which state of the indicator a ping result
 * gives. Form validation runs as one named test per case, the address rule as a loop over a table.
 */
#include "pages/backup/BackupRules.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;
using Errors = BackupRules::DavFormErrors;

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The errors stand in the order address, account, password, and an empty one means
// the field passed.
struct ValidateCase {
    const char* name;
    BackupRules::DavForm form;
    Errors errors;
};

class BackupRulesValidate : public testing::TestWithParam<ValidateCase> { };

TEST_P(BackupRulesValidate, GivesTheMessageOfEachFieldThatFails)
{
    EXPECT_EQ(BackupRules::validate(GetParam().form), GetParam().errors);
    // valid() must agree with the errors: true exactly when no field has one.
    EXPECT_EQ(BackupRules::validate(GetParam().form).valid(), GetParam().errors == Errors{});
}

// The expected errors are keys of texts, not the sentences shown. Blanks are not trimmed alike:
// one before the scheme makes the address fail, those after it do not, and a single blank is
// enough for the account and the password.
INSTANTIATE_TEST_SUITE_P(Cases, BackupRulesValidate,
    testing::Values(ValidateCase{"allFilled", {u"https://dav.example/dav"_s, u"me"_s, u"pw"_s}, {}},
        ValidateCase{"allEmpty", {}, {u"addressTip"_s, u"accountTip"_s, u"passwordTip"_s}},
        ValidateCase{"noScheme", {u"dav.example"_s, u"me"_s, u"pw"_s}, {u"addressTip"_s, {}, {}}},
        ValidateCase{"blanksOnly", {u"   "_s, u"me"_s, u"pw"_s}, {u"addressTip"_s, {}, {}}},
        ValidateCase{"blankBeforeTheScheme", {u" https://dav.example"_s, u"me"_s, u"pw"_s}, {u"addressTip"_s, {}, {}}},
        ValidateCase{"blanksAfterTheAddress", {u"https://dav.example  "_s, u"me"_s, u"pw"_s}, {}},
        ValidateCase{"plainHttp", {u"http://nas.lan/dav"_s, u"me"_s, u"pw"_s}, {}},
        ValidateCase{"blankAccountAndPassword", {u"https://dav.example"_s, u" "_s, u" "_s}, {}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(BackupRules, OnlyPlainHttpToAnotherComputerIsUnencrypted)
{
    struct Case {
        const char* name;
        QString address;
        bool unencrypted;
    };
    // Only http to a host other than this computer counts. The scheme is matched in either case,
    // loopback is known by name, IPv4 and IPv6, and a text without a scheme gives false.
    const Case cases[] = {
        {"https", u"https://dav.example/dav"_s, false},
        {"http to a server", u"http://dav.example/dav"_s, true},
        {"http upper case", u"HTTP://192.168.1.10:5005/"_s, true},
        {"http to loopback", u"http://127.0.0.1:8080/dav"_s, false},
        {"http to localhost", u"http://localhost/dav"_s, false},
        {"http to loopback v6", u"http://[::1]:8080/"_s, false},
        {"not an address", u"dav.example"_s, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BackupRules::unencrypted(c.address), c.unencrypted) << c.name;
    }
}

TEST(BackupRules, ABoundAccountKeepsTheTextsAsTypedWithTheDefaultFileName)
{
    EXPECT_EQ(BackupRules::bound({u"https://dav.example/ "_s, u" me"_s, u"pw "_s}),
        (DAV{u"https://dav.example/ "_s, u" me"_s, u"pw "_s, u"backup.zip"_s}));
}

TEST(BackupRules, TheFileNameChangesOnlyABoundAccount)
{
    const DAV account{u"https://dav.example"_s, u"me"_s, u"pw"_s, u"backup.zip"_s};
    // An empty name is taken as it is and not replaced by the default.
    EXPECT_EQ(BackupRules::withFileName(account, u""_s)->fileName, u""_s);
    EXPECT_EQ(BackupRules::withFileName(account, u" other.zip"_s)->fileName, u" other.zip"_s);
    EXPECT_EQ(BackupRules::withFileName(std::nullopt, u"other.zip"_s), std::nullopt);
}

TEST(BackupRules, TheIndicatorFollowsThePing)
{
    EXPECT_EQ(BackupRules::connectivity(std::nullopt), BackupRules::Connectivity::testing);
    EXPECT_EQ(BackupRules::connectivity(true), BackupRules::Connectivity::answered);
    EXPECT_EQ(BackupRules::connectivity(false), BackupRules::Connectivity::failed);
}

}  // namespace
}  // namespace veskar
