/*
 * Runs the rules of a profile's edit form as plain calls, with no window or stored data. Two
 * builders supply a subscription, which has an address, and a file profile, which has none,
 * because several rules depend on that difference. The tests go from the values the form opens
 * with, through parsing and field errors, to the plan for saving and the question asked on
 * leaving. Table rows carry a name that is printed when a check fails.
 */
#include "pages/profiles/EditProfileRules.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;

// A minute in the unit of autoUpdateDuration. The type is 64-bit because the 1440 minutes used
// below make 86'400'000'000, far beyond a 32-bit int.
constexpr qint64 kMinute = 60'000'000;

Profile subscription()
{
    Profile p;
    p.id = QStringLiteral("s1");
    p.label = QStringLiteral("Sub");
    p.url = QStringLiteral("https://sub.example/a");
    p.autoUpdate = true;
    p.autoUpdateDuration = Profile::kDefaultAutoUpdateDuration;
    return p;
}

// Leaves url unset, which is what makes the rules skip the address and interval checks. The
// duration is still filled in, so a save plan can be checked for carrying it through.
Profile fileProfile()
{
    Profile p;
    p.id = QStringLiteral("f1");
    p.label = QStringLiteral("File");
    p.autoUpdateDuration = Profile::kDefaultAutoUpdateDuration;
    return p;
}

TEST(EditProfileRulesTest, TheFormOpensWithTheIntervalInMinutes)
{
    const EditProfileRules::Form form = EditProfileRules::initialForm(subscription());
    EXPECT_EQ(form.interval, QStringLiteral("1440"));
    EXPECT_EQ(form.name, QStringLiteral("Sub"));
    Profile unnamed = fileProfile();
    // A profile without a label must open with an empty name field, not with its id.
    unnamed.label = std::nullopt;
    EXPECT_EQ(EditProfileRules::initialForm(unnamed).name, QString());
}

TEST(EditProfileRulesTest, TheIntervalIsAWholeNumberOfAtLeastOneMinute)
{
    // The accepted form is digits only. QString::toLongLong by itself would also take "+5" and "
    // 5", so those two rows hold the stricter rule. The last row has twenty digits and does not
    // fit in qint64, so it must give no value instead of a wrapped one.
    const std::pair<const char*, std::optional<qint64>> cases[] = {{"30", 30}, {"1", 1}, {"1440", 1440},
        {"0", std::nullopt}, {"-5", std::nullopt}, {"+5", std::nullopt}, {"1.5", std::nullopt}, {"", std::nullopt},
        {" 5", std::nullopt}, {"abc", std::nullopt}, {"99999999999999999999", std::nullopt}};
    for (const auto& [text, minutes] : cases) {
        EXPECT_EQ(EditProfileRules::intervalMinutes(QString::fromUtf8(text)), minutes) << text;
    }
}

TEST(EditProfileRulesTest, ValidationMessagesFollowTheFieldsShown)
{
    using Form = EditProfileRules::Form;
    using Errors = EditProfileRules::Errors;
    // Wraps a message key, not translated text, so that it can stand directly in an Errors
    // initialiser. The places there are name, address and interval, and {} means the field has no
    // error.
    const auto key = [](const char* k) {
        return std::optional<QString>(QString::fromUtf8(k));
    };
    struct Case {
        const char* name;
        Profile profile;
        Form form;
        Errors errors;
    };
    // Empty and unusable input have different keys: an empty interval gives the Null key, "0" the
    // Invalid one. With auto-update off the interval field is hidden, so even "x" must not block
    // saving.
    const Case cases[] = {
        {"all fine", subscription(), Form{u"A"_s, u"https://a"_s, true, u"30"_s}, {}},
        {"empty name", subscription(), Form{u""_s, u"https://a"_s, true, u"30"_s},
            {key("profileNameNullValidationDesc"), {}, {}}},
        {"empty address", subscription(), Form{u"A"_s, u""_s, true, u"30"_s},
            {{}, key("profileUrlNullValidationDesc"), {}}},
        {"ftp address", subscription(), Form{u"A"_s, u"ftp://a"_s, true, u"30"_s},
            {{}, key("profileUrlInvalidValidationDesc"), {}}},
        {"empty interval", subscription(), Form{u"A"_s, u"https://a"_s, true, u""_s},
            {{}, {}, key("profileAutoUpdateIntervalNullValidationDesc")}},
        {"zero interval", subscription(), Form{u"A"_s, u"https://a"_s, true, u"0"_s},
            {{}, {}, key("profileAutoUpdateIntervalInvalidValidationDesc")}},
        {"signed interval", subscription(), Form{u"A"_s, u"https://a"_s, true, u"+3"_s},
            {{}, {}, key("profileAutoUpdateIntervalInvalidValidationDesc")}},
        {"hidden unreadable interval", subscription(), Form{u"A"_s, u"https://a"_s, false, u"x"_s}, {}},
        {"file profile ignores address and interval", fileProfile(), Form{u"F"_s, u""_s, true, u""_s}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EditProfileRules::validate(c.profile, c.form), c.errors) << c.name;
    }
}

TEST(EditProfileRulesTest, SavePathsFollowWhatChanged)
{
    using Form = EditProfileRules::Form;
    using Path = EditProfileRules::SavePath;
    const Profile sub = subscription();
    // The members from url onwards are the values expected in plan.changed, the profile that would
    // be stored.
    struct Case {
        const char* name;
        Profile profile;
        Form form;
        bool pendingFile;
        Path path;
        bool ask;
        QString url;
        bool autoUpdate;
        qint64 duration;
        QString label;
    };
    // Pending file text outranks a changed address: the same edit gives storeAndUpdate without it
    // and saveFile with it. The question about auto-update comes only when new text meets a
    // subscription whose form keeps auto-update on. With it off, "junk" is not parsed and the
    // stored 1440 minutes stay. An invalid form leaves the profile as it was, label "Sub"
    // included.
    const Case cases[] = {
        {"name only", sub, Form{u"New"_s, sub.url, true, u"1440"_s}, false, Path::store, false, sub.url, true,
            1440 * kMinute, u"New"_s},
        {"interval of 30 minutes", sub, Form{u"Sub"_s, sub.url, true, u"30"_s}, false, Path::store, false, sub.url,
            true, 30 * kMinute, u"Sub"_s},
        {"auto-update off keeps the stored interval", sub, Form{u"Sub"_s, sub.url, false, u"junk"_s}, false,
            Path::store, false, sub.url, false, 1440 * kMinute, u"Sub"_s},
        {"address", sub, Form{u"Sub"_s, u"https://sub.example/b"_s, true, u"1440"_s}, false, Path::storeAndUpdate,
            false, u"https://sub.example/b"_s, true, 1440 * kMinute, u"Sub"_s},
        {"address with new file text", sub, Form{u"Sub"_s, u"https://sub.example/b"_s, true, u"1440"_s}, true,
            Path::saveFile, true, u"https://sub.example/b"_s, true, 1440 * kMinute, u"Sub"_s},
        {"new text with auto-update off asks nothing", sub, Form{u"Sub"_s, sub.url, false, u"1440"_s}, true,
            Path::saveFile, false, sub.url, false, 1440 * kMinute, u"Sub"_s},
        {"file profile with new text asks nothing", fileProfile(), Form{u"F"_s, u""_s, true, u""_s}, true,
            Path::saveFile, false, u""_s, true, 1440 * kMinute, u"F"_s},
        {"invalid field", sub, Form{u""_s, sub.url, true, u"1440"_s}, false, Path::invalid, false, sub.url, true,
            1440 * kMinute, u"Sub"_s},
    };
    for (const Case& c : cases) {
        const EditProfileRules::SavePlan plan = EditProfileRules::plan(c.profile, c.form, c.pendingFile);
        EXPECT_EQ(plan.path, c.path) << c.name;
        EXPECT_EQ(plan.askDisableAutoUpdate, c.ask) << c.name;
        EXPECT_EQ(plan.changed.url, c.url) << c.name;
        EXPECT_EQ(plan.changed.autoUpdate, c.autoUpdate) << c.name;
        EXPECT_EQ(plan.changed.autoUpdateDuration, c.duration) << c.name;
        EXPECT_EQ(plan.changed.label, c.label) << c.name;
        // The id must survive every path, or the save would land on another profile.
        EXPECT_EQ(plan.changed.id, c.profile.id) << c.name;
    }
}

TEST(EditProfileRulesTest, LeavingAsksOnlyWithAChangedFile)
{
    EXPECT_EQ(EditProfileRules::leave(false), EditProfileRules::Leave::close);
    EXPECT_EQ(EditProfileRules::leave(true), EditProfileRules::Leave::askSave);
    // The editor compares the texts themselves, so equal text may close without a question.
    EXPECT_TRUE(EditProfileRules::editorMayClose(QStringLiteral("a: 1"), QStringLiteral("a: 1")));
    EXPECT_FALSE(EditProfileRules::editorMayClose(QStringLiteral("a: 2"), QStringLiteral("a: 1")));
}

}  // namespace
}  // namespace veskar
