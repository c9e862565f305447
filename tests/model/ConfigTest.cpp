#include "model/Config.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeSecretStore.h"
#include "model/DavPassword.h"
#include "support/AwaitTask.h"

#include <QFile>

#include <ctime>

#include <gtest/gtest.h>

namespace veskar {
namespace {

OrderedJson loadData(const char* name)
{
    QFile file(QStringLiteral(VESKAR_TEST_DATA_DIR "/model/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return OrderedJson::parse(file.readAll().toStdString());
}

Config read(const std::string& text)
{
    return Config::compatibleFromJson(OrderedJson::parse(text));
}

class ConfigTest : public ::testing::Test {
protected:
    FakeSecretStore store;
    DavPassword vault{store};
};

TEST_F(ConfigTest, EmptyObjectIsTheDefaultAndRoundTrips)
{
    const Config fresh;
    EXPECT_EQ(read("{}"), fresh);
    EXPECT_FALSE(fresh.patchClashConfig.allowLan);
    EXPECT_EQ(fresh.themeProps, ThemeProps::defaultThemeProps());
    const std::string text = fresh.toJson().dump();
    EXPECT_EQ(text.find('\n'), std::string::npos);  // compact
    EXPECT_EQ(read(text), fresh);

    std::vector<std::string> keys;
    const OrderedJson written = fresh.toJson();
    for (auto it = written.begin(); it != written.end(); ++it) {
        keys.push_back(it.key());
    }
    EXPECT_EQ(keys,
        (std::vector<std::string>{"appSetting", "profiles", "hotKeyActions", "currentProfileId", "overrideDns", "dav",
            "networkProps", "vpnProps", "themeProps", "proxiesStyle", "windowProps", "patchClashConfig"}));
}

TEST_F(ConfigTest, StoredDataRoundTripsAndDropsUnusableProfileIds)
{
    const OrderedJson stored = loadData("stored_config.json");
    const Config config = awaitTask(vault.load(Config::compatibleFromJson(stored), stored));

    ASSERT_EQ(config.profiles.size(), 2);  // "../../etc/passwd" is not a file name
    EXPECT_EQ(config.profiles[0].id, QStringLiteral("1700000000000"));
    EXPECT_EQ(config.profiles[1].id, QStringLiteral("file_profile-2"));
    EXPECT_EQ(config.currentProfile()->label, QStringLiteral("Work"));
    EXPECT_EQ(config.profiles[0].lastUpdateDate, QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0, 123)));
    EXPECT_EQ(config.appSetting.dashboardWidgets,
        (QList<DashboardWidget>{DashboardWidget::trafficUsage, DashboardWidget::tunButton}));
    EXPECT_EQ(config.hotKeyActions[0].modifiers.size(), 2u);
    EXPECT_EQ(config.themeProps.themeMode, ThemeMode::dark);
    EXPECT_EQ(config.windowProps.width, 1200);
    EXPECT_EQ(config.windowProps.height, 600);
    EXPECT_FALSE(config.vpnProps.ipv6);
    EXPECT_TRUE(config.vpnProps.accessControl.enable);
    EXPECT_EQ(config.vpnProps.accessControl.mode, AccessControlMode::acceptSelected);
    EXPECT_EQ(config.patchClashConfig.mode, Mode::global);

    const OrderedJson written = config.toJson();
    EXPECT_EQ(written.at("windowProps").dump(), R"({"width":1200.0,"height":600.0,"top":null,"left":null})");
    EXPECT_EQ(written.at("hotKeyActions").dump(), R"([{"action":"view","key":4,"modifiers":["control","shift"]}])");
    EXPECT_FALSE(written.contains("accessControl"));
    EXPECT_FALSE(written.contains("isAccessControl"));
    EXPECT_FALSE(written.at("profiles")[0].contains("isUpdating"));
    EXPECT_EQ(Config::compatibleFromJson(written),
        config.copyWith({.dav = DAV{config.dav->uri, config.dav->user, QString(), config.dav->fileName}}));
}

TEST_F(ConfigTest, PasswordMovesToTheSecretStoreAndNeverIntoJson)
{
    const OrderedJson stored = loadData("stored_config.json");
    Config config = awaitTask(vault.load(Config::compatibleFromJson(stored), stored));
    EXPECT_EQ(config.dav->password, QStringLiteral("old-secret"));
    EXPECT_EQ(config.dav->toString().indexOf(QStringLiteral("old-secret")), -1);
    const QString key = DavPassword::storeKey(config.dav->uri, config.dav->user);

    ASSERT_TRUE(awaitTask(vault.save(config)));
    EXPECT_EQ(store.secrets.value(key), QStringLiteral("old-secret"));
    const std::string text = config.toJson().dump();
    EXPECT_EQ(text.find("old-secret"), std::string::npos);
    EXPECT_EQ(text.find("password"), std::string::npos);

    // Next start: the JSON has no password; it comes back from the store.
    const OrderedJson saved = OrderedJson::parse(text);
    const Config reloaded = awaitTask(vault.load(Config::compatibleFromJson(saved), saved));
    EXPECT_EQ(reloaded, config);

    // An unreadable store gives an empty password, and saving then keeps the stored secret,
    // however often the configuration is saved.
    DavPassword blindVault{store};
    store.failing = true;
    const Config blind = awaitTask(blindVault.load(Config::compatibleFromJson(saved), saved));
    EXPECT_TRUE(blind.dav->password.isEmpty());
    EXPECT_FALSE(awaitTask(blindVault.save(config)));
    store.failing = false;
    ASSERT_TRUE(awaitTask(blindVault.save(blind)));
    ASSERT_TRUE(awaitTask(blindVault.save(blind)));
    EXPECT_EQ(store.secrets.value(key), QStringLiteral("old-secret"));

    // Removing the WebDAV target removes the secret.
    ASSERT_TRUE(awaitTask(vault.save(config.copyWith({.dav = std::nullopt}))));
    EXPECT_TRUE(store.secrets.isEmpty());
}

TEST_F(ConfigTest, PasswordBelongsToItsServerAndUserAndCanBeCleared)
{
    const DAV a{QStringLiteral("https://a.example/dav"), QStringLiteral("me"), QStringLiteral("secret-a")};
    const auto withDav = [](const DAV& dav) {
        return Config().copyWith({.dav = dav});
    };
    const auto reload = [&](DavPassword& v, const Config& config) {
        const OrderedJson json = config.toJson();
        return awaitTask(v.load(Config::compatibleFromJson(json), json)).dav->password;
    };
    struct Case {
        const char* name;
        DAV next;  // what the user saves after a's password was stored
        QString passwordAfterRestart;
    };
    const Case cases[] = {
        {"another server, no password typed", DAV{QStringLiteral("https://b.example/dav"), a.user, QString()},
            QString()},
        {"another user, no password typed", DAV{a.uri, QStringLiteral("you"), QString()}, QString()},
        {"same target, password cleared", DAV{a.uri, a.user, QString()}, QString()},
        {"same target, kept", a, a.password},
        {"another server with its own password",
            DAV{QStringLiteral("https://b.example/dav"), a.user, QStringLiteral("secret-b")},
            QStringLiteral("secret-b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.secrets.clear();
        DavPassword first{store};
        ASSERT_TRUE(awaitTask(first.save(withDav(a))));
        DavPassword running{store};
        EXPECT_EQ(reload(running, withDav(a)), a.password);
        ASSERT_TRUE(awaitTask(running.save(withDav(c.next))));
        DavPassword restarted{store};
        EXPECT_EQ(reload(restarted, withDav(c.next)), c.passwordAfterRestart);
        // The store keeps nothing but the password of the configured target.
        const bool keepsA = c.next.uri == a.uri && c.next.user == a.user && !c.next.password.isEmpty();
        EXPECT_EQ(store.secrets.values().contains(a.password), keepsA);
    }
}

TEST_F(ConfigTest, TheOlderSingleEntryMovesToItsTarget)
{
    store.secrets.insert(DavPassword::legacyStoreKey(), QStringLiteral("legacy"));
    const Config config =
        Config().copyWith({.dav = DAV{QStringLiteral("https://a.example/"), QStringLiteral("me"), QString()}});
    const OrderedJson json = config.toJson();
    const Config loaded = awaitTask(vault.load(Config::compatibleFromJson(json), json));
    EXPECT_EQ(loaded.dav->password, QStringLiteral("legacy"));
    ASSERT_TRUE(awaitTask(vault.save(loaded)));
    EXPECT_EQ(store.secrets,
        (QMap<QString, QString>{{DavPassword::storeKey(loaded.dav->uri, loaded.dav->user), QStringLiteral("legacy")}}));

    // Unreadable at load: the older entry is kept until its password has been moved.
    store.secrets = {{DavPassword::legacyStoreKey(), QStringLiteral("legacy")}};
    DavPassword blind{store};
    store.failing = true;
    const Config unread = awaitTask(blind.load(Config::compatibleFromJson(json), json));
    store.failing = false;
    ASSERT_TRUE(awaitTask(blind.save(unread)));
    EXPECT_EQ(store.secrets.value(DavPassword::legacyStoreKey()), QStringLiteral("legacy"));
}

TEST_F(ConfigTest, TolerantReaders)
{
    struct Case {
        std::string json;
        bool fails;
        std::function<bool(const Config&)> check;
    };
    const auto widgets = [](const Config& c) {
        return c.appSetting.dashboardWidgets;
    };
    const Case cases[] = {
        {R"({"appSetting":{"dashboardWidgets":["trafficUsage","retiredCard"]}})", false,
            [&](const Config& c) {
                return widgets(c) == defaultDashboardWidgets();
            }},
        {R"({"appSetting":{"dashboardWidgets":["trafficUsage",null]}})", false,
            [&](const Config& c) {
                return widgets(c) == defaultDashboardWidgets();
            }},
        {R"({"appSetting":{"dashboardWidgets":["trafficUsage"]}})", false,
            [&](const Config& c) {
                return widgets(c) == QList<DashboardWidget>{DashboardWidget::trafficUsage};
            }},
        {R"({"appSetting":{"dashboardWidgets":[]}})", false,
            [&](const Config& c) {
                return widgets(c).isEmpty();
            }},
        {R"({"appSetting":{"dashboardWidgets":"trafficUsage"}})", true, nullptr},
        {R"({"appSetting":{"autoRun":"yes"}})", true, nullptr},
        {R"({"themeProps":{"themeMode":"sepia"}})", false,
            [](const Config& c) {
                return c.themeProps == ThemeProps::defaultThemeProps();
            }},
        {R"({"themeProps":{"primaryColor":"blue"}})", false,
            [](const Config& c) {
                return c.themeProps == ThemeProps::defaultThemeProps();
            }},
        {R"({"themeProps":{}})", false,
            [](const Config& c) {
                return c.themeProps == ThemeProps{};
            }},
        {R"({"themeProps":5})", true, nullptr},
        {R"({"vpnProps":{}})", false,
            [](const Config& c) {
                return c.vpnProps == VpnProps{};
            }},
        {R"({"networkProps":{"routeMode":"tunnel"}})", true, nullptr},
        {R"({"proxiesStyle":{"cardType":"min","sortType":"delay"}})", false,
            [](const Config& c) {
                return c.proxiesStyle.cardType == ProxyCardType::min;
            }},
        {R"({"dav":{"uri":"u","user":"n"}})", false,
            [](const Config& c) {
                return c.dav->fileName == QStringLiteral("backup.zip");
            }},
        {R"({"dav":{"user":"n"}})", true, nullptr},
        {R"({"hotKeyActions":[{"key":1}]})", true, nullptr},
        {R"({"hotKeyActions":[{"action":"view","modifiers":[null]}]})", true, nullptr},
        {R"({"profiles":[{"id":"a"}]})", true, nullptr},
        {R"({"profiles":[{"autoUpdateDuration":1}]})", true, nullptr},
        // One unreadable time loses that time, never the whole configuration.
        {R"({"profiles":[{"id":"a","autoUpdateDuration":1,"lastUpdateDate":"soon"}]})", false,
            [](const Config& c) {
                return c.profiles.size() == 1 && !c.profiles[0].lastUpdateDate;
            }},
        {R"({"profiles":[{"id":"a","autoUpdateDuration":1,"lastUpdateDate":5}]})", false,
            [](const Config& c) {
                return c.profiles.size() == 1 && !c.profiles[0].lastUpdateDate;
            }},
        {R"({"currentProfileId":"abc\n"})", false,
            [](const Config& c) {
                return !c.currentProfileId;
            }},
        {R"({"currentProfileId":"../x"})", false,
            [](const Config& c) {
                return !c.currentProfileId;
            }},
        {R"({"patchClashConfig":{"mode":"Rule"}})", true, nullptr},
    };
    for (const Case& c : cases) {
        if (c.fails) {
            EXPECT_THROW(read(c.json), JsonReadError) << c.json;
        } else {
            EXPECT_TRUE(c.check(read(c.json))) << c.json;
        }
    }
}

TEST_F(ConfigTest, LegacyAccessControlCarryOver)
{
    struct Case {
        std::string json;
        AccessControl expected;
    };
    AccessControl accepted;
    accepted.enable = true;
    accepted.mode = AccessControlMode::acceptSelected;
    AccessControl acceptedOff = accepted;
    acceptedOff.enable = false;
    AccessControl replaced = accepted;
    const Case cases[] = {
        {R"({"accessControl":{"mode":"acceptSelected"},"isAccessControl":true,"vpnProps":{}})", accepted},
        {R"({"accessControl":{"mode":"acceptSelected"},"isAccessControl":true})", AccessControl{}},
        {R"({"accessControl":{"mode":"acceptSelected"},"vpnProps":{}})", acceptedOff},
        {R"({"accessControl":{"mode":"acceptSelected"},"isAccessControl":true,)"
         R"("vpnProps":{"accessControl":{"rejectList":["x"]}}})",
            replaced},
        {R"({"accessControl":"broken","isAccessControl":true,"vpnProps":{}})", AccessControl{}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.json).vpnProps.accessControl, c.expected) << c.json;
    }
}

TEST_F(ConfigTest, BuiltInBypassListNamesOnlyPrivateRanges)
{
    const QStringList list = NetworkProps::defaultBypassDomain();
    EXPECT_FALSE(list.contains(QStringLiteral("172.2*")));
    for (int second = 16; second <= 31; ++second) {
        EXPECT_TRUE(list.contains(QStringLiteral("172.%1.*").arg(second))) << second;
    }
    for (const QString& entry : list) {
        if (entry.startsWith(QStringLiteral("172."))) {
            const int second = entry.section(QLatin1Char('.'), 1, 1).toInt();
            EXPECT_TRUE(second >= 16 && second <= 31) << entry.toStdString();
        }
    }
    EXPECT_EQ(list.mid(5, 4),
        (QStringList{QStringLiteral("localhost"), QStringLiteral("*.local"), QStringLiteral("127.*"),
            QStringLiteral("10.*")}));
    EXPECT_EQ(list.last(), QStringLiteral("192.168.*"));
}

TEST_F(ConfigTest, BroadPrivateBypassEntryOfOlderInstallsIsNarrowed)
{
    QStringList narrow;
    for (int second = 20; second <= 29; ++second) {
        narrow.append(QStringLiteral("172.%1.*").arg(second));
    }
    const QString a = QStringLiteral("localhost");
    const QString b = QStringLiteral("192.168.*");
    struct Case {
        const char* name;
        QStringList stored;
        QStringList migrated;
    };
    const Case cases[] = {
        {"in place", {a, QStringLiteral("172.19.*"), QStringLiteral("172.2*"), QStringLiteral("172.30.*"), b},
            QStringList{a, QStringLiteral("172.19.*")} + narrow + QStringList{QStringLiteral("172.30.*"), b}},
        {"nothing to do", {a, b}, {a, b}},
        {"already migrated", QStringList{a} + narrow, QStringList{a} + narrow},
        {"no repeats", {QStringLiteral("172.2*"), QStringLiteral("172.25.*"), QStringLiteral("172.2*")},
            QStringList(narrow).replaceInStrings(QStringLiteral("172.25.*"), QString()).filter(QStringLiteral("172")) +
                QStringList{QStringLiteral("172.25.*")}},
        {"only the exact entry", {QStringLiteral("172.2*.example"), QStringLiteral("*172.2*")},
            {QStringLiteral("172.2*.example"), QStringLiteral("*172.2*")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Config config;
        config.networkProps.bypassDomain = c.stored;
        const Config migrated = config.withNarrowedPrivateBypass();
        EXPECT_EQ(migrated.networkProps.bypassDomain, c.migrated);
        EXPECT_EQ(migrated.copyWith({.networkProps = config.networkProps}), config);  // nothing else changes
        EXPECT_EQ(migrated.withNarrowedPrivateBypass(), migrated);
    }
}

TEST_F(ConfigTest, LanMigrationAddsTheCardButKeepsTheLanClosed)
{
    using W = DashboardWidget;
    struct Case {
        QList<W> before;
        QList<W> after;
    };
    const Case cases[] = {
        {{W::outboundMode, W::tunButton}, {W::outboundMode, W::lanProxyButton, W::tunButton}},
        {{W::outboundMode}, {W::outboundMode, W::lanProxyButton}},
        {{W::lanProxyButton, W::tunButton}, {W::lanProxyButton, W::tunButton}},
        {{}, {W::lanProxyButton}},
    };
    for (const Case& c : cases) {
        Config config;
        config.appSetting.dashboardWidgets = c.before;
        const Config migrated = config.withLanProxyCard();
        EXPECT_EQ(migrated.appSetting.dashboardWidgets, c.after);
        EXPECT_FALSE(migrated.patchClashConfig.allowLan);
    }
}

/// Runs the test body in a time zone with a daylight-saving gap.
class BerlinTime : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    void TearDown() override
    {
        if (m_saved.isNull()) {
            qunsetenv("TZ");
        } else {
            qputenv("TZ", m_saved);
        }
        tzset();
    }

private:
    QByteArray m_saved;
};

TEST_F(BerlinTime, StoredTimesAreReadLenientlyAndWrittenBackAsGiven)
{
    struct Case {
        const char* stored;
        const char* written;
    };
    const Case cases[] = {
        // The clock skipped from 02:00 to 03:00 that night: read with the offset before the gap.
        {"2024-03-31T02:30:00.000", "2024-03-31T03:30:00.000"},
        {"2024-05-01T10:00:00.123456", "2024-05-01T10:00:00.123456"},
        {"2024-05-01T10:00:00.000001", "2024-05-01T10:00:00.000001"},
        {"2024-05-01T10:00:00.123", "2024-05-01T10:00:00.123"},
        {"2024-05-01T10:00:00.1234567", "2024-05-01T10:00:00.123456"},
        // The hour the clock repeats in autumn is read as it was written.
        {"2024-10-27T02:30:00.000", "2024-10-27T02:30:00.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string text = std::string(R"({"profiles":[{"id":"a","autoUpdateDuration":1,"lastUpdateDate":")") +
            c.stored + R"("}],"currentProfileId":"a"})";
        const Config config = read(text);
        ASSERT_EQ(config.profiles.size(), 1);
        ASSERT_TRUE(config.profiles[0].lastUpdateDate);
        EXPECT_EQ(config.toJson()["profiles"][0]["lastUpdateDate"], c.written);
        EXPECT_EQ(config.currentProfile()->id, QStringLiteral("a"));
    }
}

TEST(Profile, NewProfilesAndTheirJson)
{
    FakeClock clock;
    const Profile a = Profile::normal(std::nullopt, QString(), clock);
    const Profile b = Profile::normal(QStringLiteral("B"), QStringLiteral("https://s.example/"), clock);
    EXPECT_NE(a.id, b.id);  // made in the same millisecond
    EXPECT_TRUE(Profile::isValidId(a.id) && Profile::isValidId(b.id));
    EXPECT_EQ(a.id.size(), 13);
    EXPECT_EQ(a.type(), ProfileType::file);
    EXPECT_EQ(b.type(), ProfileType::url);

    const OrderedJson written = a.copyWith({.isUpdating = true}).toJson();
    EXPECT_EQ(written.at("autoUpdateDuration").dump(), "86400000000");
    EXPECT_FALSE(written.contains("isUpdating"));
    EXPECT_FALSE(Profile::fromJson(written).isUpdating);
    EXPECT_EQ(Profile::fromJson(written), a);

    const Profile labelled = a.copyWith({.label = QStringLiteral("L")});
    EXPECT_EQ(labelled.copyWith({}).label, QStringLiteral("L"));
    EXPECT_FALSE(labelled.copyWith({.label = std::nullopt}).label.has_value());

    for (const char* id : {"", "a/b", "..", "a b", "ü", "abc\n", "\nabc", "a\nb", "abc\r\n"}) {
        EXPECT_FALSE(Profile::isValidId(QString::fromUtf8(id))) << id;
    }
}

}  // namespace
}  // namespace veskar
