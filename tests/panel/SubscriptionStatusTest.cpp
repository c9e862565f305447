/*
 * Checks the rules that turn subscription data and errors into what the user is told and what is
 * tried next. One group covers why access is denied and how an exception becomes a kind with a
 * message; the other covers which retry follows and which button is offered. Most checks are
 * tables of inputs with the expected result, so a changed rule shows up as a failing row. The
 * loaded language is shared by the whole process, and the texts compared here depend on it.
 */
#include "panel/SubscriptionStatus.h"
#include "fakes/FakeClock.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "panel/HttpTypes.h"

#include <gtest/gtest.h>

using namespace veskar;
using Reason = SubscriptionDenialReason;
using Kind = SubscriptionUpdateFailureKind;
using Strategy = ManagedSubscriptionRetryStrategy;

TEST(SubscriptionRules, DenialReasons)
{
    // The clock stands at second 1000, so an expiry of 10 is past and one of 1000 is exactly now.
    FakeClock clock(QDateTime::fromSecsSinceEpoch(1000));
    struct Case {
        const char* json;
        std::optional<Reason> reason;
    };
    // The rows also fix the order of the checks: a null plan wins over an expiry in the past, and
    // expiry wins over used-up traffic. An absent plan_id is not the same as a null one and denies
    // nothing. Using 5 of 5 is already exhausted, but an expiry equal to now has not passed yet.
    const Case cases[] = {
        {"{}", std::nullopt},
        {"{\"plan_id\":null,\"expired_at\":10}", Reason::noPlan},
        {"{\"plan_id\":1,\"expired_at\":10,\"u\":5,\"transfer_enable\":5}", Reason::expired},
        {"{\"plan_id\":1,\"u\":5,\"transfer_enable\":5}", Reason::trafficExhausted},
        {"{\"plan_id\":1,\"expired_at\":1000}", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SubscriptionRules::denialReason(SubscribeInfo::fromJson(Json::parse(c.json)), clock), c.reason)
            << c.json;
    }
    // Without any subscription data there is no ground for a denial.
    EXPECT_EQ(SubscriptionRules::denialReason(std::nullopt, clock), std::nullopt);
    EXPECT_EQ(textOf(SubscriptionStatus::denied(Reason::expired).message),
        QStringLiteral("Your subscription package has expired, please renew after use"));
}

TEST(SubscriptionRules, FailureClassification)
{
    // The parameter is taken as `auto` so that the exception keeps its concrete type; a base-class
    // parameter would slice it and hide what the rules tell apart.
    auto classify = [](auto error) {
        return SubscriptionRules::classify(std::make_exception_ptr(error));
    };
    // A message of blanks alone counts as empty and gets a fixed text instead.
    EXPECT_EQ(classify(SubscriptionUpdateError(Kind::invalidContent, QStringLiteral("  "))).message.text(),
        QStringLiteral("Subscription content is empty"));
    EXPECT_EQ(classify(CoreApplyTimeoutError()).kind, Kind::coreApply);
    HttpError refused(HttpErrorKind::connectionError, QStringLiteral("Connection refused"));
    EXPECT_EQ(classify(refused).kind, Kind::network);
    EXPECT_EQ(classify(refused).message.text(), QStringLiteral("Network error, please check your connection"));
    HttpError tls(HttpErrorKind::unknown, QStringLiteral("handshake"));
    // The error's own kind is unknown here, so the TLS cause underneath is what makes it a network
    // failure.
    tls.underlying = UnderlyingError::tls;
    EXPECT_EQ(classify(tls).kind, Kind::network);
    HttpError bad(HttpErrorKind::badResponse, QString());
    EXPECT_EQ(classify(bad).kind, Kind::unknown);
    EXPECT_EQ(classify(bad).message.text(), QStringLiteral("Request failed"));
    // The prefix is removed as often as it repeats, leaving only the words that matter.
    EXPECT_EQ(classify(std::runtime_error("Exception: Exception: boom")).message.text(), QStringLiteral("boom"));
}

// A failure the user is told of is kept by its catalogue key (a refused profile, a refused
// status, a network failure), so it reads in the language of the moment it is shown; words of
// the server or the core are kept as they are.
TEST(SubscriptionRules, AClassifiedFailureReadsInTheLanguageOfTheMoment)
{
    const auto classify = [](auto error) {
        return SubscriptionRules::classify(std::make_exception_ptr(error)).message;
    };
    HttpError refused(HttpErrorKind::connectionError, QStringLiteral("Connection refused"));
    // Every `shown` is built once, before the loop loads a language. The same object must then
    // read differently after each load, which fails if the text is fixed when the error is
    // classified.
    const struct {
        const char* name;
        ShownText shown;
        QString english;
        QString persian;
    } cases[] = {
        {"a refused profile", classify(CataloguedFailure(QStringLiteral("failureProfileNotUtf8"), "not UTF-8")),
            QStringLiteral("The profile is not valid UTF-8 text"), QString::fromUtf8("پروفایل متن UTF-8 معتبری نیست")},
        {"an unreachable server", classify(refused), QStringLiteral("Network error, please check your connection"),
            QString::fromUtf8("خطای شبکه، لطفاً اتصال خود را بررسی کنید")},
        {"a denial", SubscriptionRules::denialMessage(Reason::noPlan),
            QStringLiteral("You currently do not have a valid subscription package, please purchase after use"),
            QString::fromUtf8("در حال حاضر اشتراک معتبری ندارید، لطفاً پس از خرید استفاده کنید")},
        {"the core's own words", classify(std::runtime_error("proxy group missing")),
            QStringLiteral("proxy group missing"), QStringLiteral("proxy group missing")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
        EXPECT_EQ(c.shown.text(), c.english);
        AppLocalizations::load(LocaleRecord{QStringLiteral("fa"), std::nullopt, std::nullopt});
        EXPECT_EQ(c.shown.text(), c.persian);
    }
    // Puts English back, because the texts expected by other tests in the same process are
    // English.
    AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
}

TEST(SubscriptionRules, RetryStrategyTable)
{
    const auto unknown = SubscriptionStatus::unknownStatus();
    const auto allowed = SubscriptionStatus::allowedStatus();
    // A denial that carries no reason, for the row where the rules have nothing more precise to go
    // on.
    const SubscriptionStatus deniedNone{SubscriptionEntitlement::denied, std::nullopt, std::nullopt};
    struct Case {
        bool force, known;
        SubscriptionStatus status;
        std::optional<Kind> last;
        Strategy expected;
    };
    // When `known` is false the answer is a refresh, forced or not. With it true, an allowed
    // status downloads directly, but forcing turns that into a refresh with the known URL as
    // fallback. Denials for noPlan or accessDenied also get the fallback, while trafficExhausted
    // or a missing reason gets a plain refresh. For an unknown status the last failure decides:
    // accessDenied refreshes, coreApply downloads.
    const Case cases[] = {
        {false, false, allowed, Kind::network, Strategy::refreshSubscribeInfo},
        {false, true, unknown, Kind::accessDenied, Strategy::refreshSubscribeInfo},
        {false, true, unknown, Kind::coreApply, Strategy::downloadKnownUrl},
        {false, true, allowed, std::nullopt, Strategy::downloadKnownUrl},
        {false, true, SubscriptionStatus::denied(Reason::noPlan), std::nullopt,
            Strategy::refreshSubscribeInfoWithKnownUrlFallback},
        {true, true, SubscriptionStatus::denied(Reason::accessDenied), Kind::network,
            Strategy::refreshSubscribeInfoWithKnownUrlFallback},
        {false, true, SubscriptionStatus::denied(Reason::trafficExhausted), std::nullopt,
            Strategy::refreshSubscribeInfo},
        {true, true, deniedNone, std::nullopt, Strategy::refreshSubscribeInfo},
        {true, true, allowed, Kind::accessDenied, Strategy::refreshSubscribeInfoWithKnownUrlFallback},
        {true, false, SubscriptionStatus::denied(Reason::expired), std::nullopt, Strategy::refreshSubscribeInfo},
    };
    for (const Case& c : cases) {
        // On a mismatch the two flags are printed as digits, so "01" means not forced and known.
        EXPECT_EQ(SubscriptionRules::selectManagedSubscriptionRetryStrategy(c.last, c.force, c.known, c.status),
            c.expected)
            << c.force << c.known;
    }
}

TEST(SubscriptionRules, RecoveryActions)
{
    // Starts at -1 so that the 7 seen later can only come from the callback.
    qint64 opened = -1;
    bool listOpened = false;
    auto action = [&](const SubscriptionStatus& s) {
        return SubscriptionRules::recoveryAction(
            s, 7, [&](qint64 id) { opened = id; }, [&] { listOpened = true; });
    };
    EXPECT_FALSE(action(SubscriptionStatus::allowedStatus()));
    EXPECT_FALSE(action(SubscriptionStatus::unknownStatus()));
    auto renew = action(SubscriptionStatus::denied(Reason::expired));
    // The result is optional, so the test must stop here if it is empty, before the dereference
    // below.
    ASSERT_TRUE(renew);
    renew->action();
    EXPECT_EQ(opened, 7);
    auto buy = action(SubscriptionStatus::denied(Reason::accessDenied));
    ASSERT_TRUE(buy);
    EXPECT_EQ(buy->label, QStringLiteral("Buy a plan"));
    // Access denied leads to the plan list, not to plan 7 as the expired case does.
    buy->action();
    EXPECT_TRUE(listOpened);
    EXPECT_EQ(action(SubscriptionStatus::denied(Reason::trafficExhausted))->icon,
        SubscriptionRecoveryAction::Icon::reset);
}
