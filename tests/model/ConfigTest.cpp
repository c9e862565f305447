#include "fakes/FakeClock.h"
#include "fakes/FakeSecretStore.h"
#include "fakes/SyncWait.h"
#include "model/Config.h"
#include "model/DavPassword.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace veskar {
namespace {

OrderedJson loadData(const char* name)
{
    QFile file(QStringLiteral(VESKAR_TEST_DATA_DIR "/model/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return OrderedJson::parse(file.readAll().toStdString());
}

Config read(const std::string& text) { return Config::compatibleFromJson(OrderedJson::parse(text)); }

class ConfigTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "model_tests";
            static char* argv[] = {name, nullptr};
            static QCoreApplication app(argc, argv);
        }
    }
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
    EXPECT_EQ(keys, (std::vector<std::string>{"appSetting", "profiles", "hotKeyActions",
                        "currentProfileId", "overrideDns", "dav", "networkProps", "vpnProps",
                        "themeProps", "proxiesStyle", "windowProps", "patchClashConfig"}));
}

TEST_F(ConfigTest, StoredDataRoundTripsAndDropsUnusableProfileIds)
{
    const OrderedJson stored = loadData("stored_config.json");
    const Config config = syncWait(vault.load(Config::compatibleFromJson(stored), stored));

    ASSERT_EQ(config.profiles.size(), 2);  // "../../etc/passwd" is not a file name
    EXPECT_EQ(config.profiles[0].id, QStringLiteral("1700000000000"));
    EXPECT_EQ(config.profiles[1].id, QStringLiteral("file_profile-2"));
    EXPECT_EQ(config.currentProfile()->label, QStringLiteral("Work"));
    EXPECT_EQ(config.profiles[0].lastUpdateDate,
        QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0, 123)));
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
    EXPECT_EQ(Config::compatibleFromJson(written), config.copyWith({.dav = DAV{config.dav->uri,
                                                        config.dav->user, QString(), config.dav->fileName}}));
}

TEST_F(ConfigTest, PasswordMovesToTheSecretStoreAndNeverIntoJson)
{
    const OrderedJson stored = loadData("stored_config.json");
    Config config = syncWait(vault.load(Config::compatibleFromJson(stored), stored));
    EXPECT_EQ(config.dav->password, QStringLiteral("old-secret"));
    EXPECT_EQ(config.dav->toString().indexOf(QStringLiteral("old-secret")), -1);

    ASSERT_TRUE(syncWait(vault.save(config)));
    EXPECT_EQ(store.m_secrets.value(DavPassword::storeKey()), QStringLiteral("old-secret"));
    const std::string text = config.toJson().dump();
    EXPECT_EQ(text.find("old-secret"), std::string::npos);
    EXPECT_EQ(text.find("password"), std::string::npos);

    // Next start: the JSON has no password; it comes back from the store.
    const OrderedJson saved = OrderedJson::parse(text);
    const Config reloaded = syncWait(vault.load(Config::compatibleFromJson(saved), saved));
    EXPECT_EQ(reloaded, config);

    // An unreadable store gives an empty password, and saving then keeps the stored secret.
    store.failing = true;
    const Config blind = syncWait(vault.load(Config::compatibleFromJson(saved), saved));
    EXPECT_TRUE(blind.dav->password.isEmpty());
    EXPECT_FALSE(syncWait(vault.save(config)));
    store.failing = false;
    ASSERT_TRUE(syncWait(vault.save(blind)));
    EXPECT_EQ(store.m_secrets.value(DavPassword::storeKey()), QStringLiteral("old-secret"));

    // Removing the WebDAV target removes the secret.
    ASSERT_TRUE(syncWait(vault.save(config.copyWith({.dav = std::nullopt}))));
    EXPECT_FALSE(store.m_secrets.contains(DavPassword::storeKey()));
}

TEST_F(ConfigTest, TolerantReaders)
{
    struct Case {
        std::string json;
        bool fails;
        std::function<bool(const Config&)> check;
    };
    const auto widgets = [](const Config& c) { return c.appSetting.dashboardWidgets; };
    const Case cases[] = {
        {R"({"appSetting":{"dashboardWidgets":["trafficUsage","retiredCard"]}})", false,
            [&](const Config& c) { return widgets(c) == defaultDashboardWidgets(); }},
        {R"({"appSetting":{"dashboardWidgets":["trafficUsage",null]}})", false,
            [&](const Config& c) { return widgets(c) == defaultDashboardWidgets(); }},
        {R"({"appSetting":{"dashboardWidgets":["trafficUsage"]}})", false,
            [&](const Config& c) { return widgets(c) == QList<DashboardWidget>{DashboardWidget::trafficUsage}; }},
        {R"({"appSetting":{"dashboardWidgets":[]}})", false,
            [&](const Config& c) { return widgets(c).isEmpty(); }},
        {R"({"appSetting":{"dashboardWidgets":"trafficUsage"}})", true, nullptr},
        {R"({"appSetting":{"autoRun":"yes"}})", true, nullptr},
        {R"({"themeProps":{"themeMode":"sepia"}})", false,
            [](const Config& c) { return c.themeProps == ThemeProps::defaultThemeProps(); }},
        {R"({"themeProps":{"primaryColor":"blue"}})", false,
            [](const Config& c) { return c.themeProps == ThemeProps::defaultThemeProps(); }},
        {R"({"themeProps":{}})", false,
            [](const Config& c) { return c.themeProps == ThemeProps{}; }},
        {R"({"themeProps":5})", true, nullptr},
        {R"({"vpnProps":{}})", false, [](const Config& c) { return c.vpnProps == VpnProps{}; }},
        {R"({"networkProps":{"routeMode":"tunnel"}})", true, nullptr},
        {R"({"proxiesStyle":{"cardType":"min","sortType":"delay"}})", false,
            [](const Config& c) { return c.proxiesStyle.cardType == ProxyCardType::min; }},
        {R"({"dav":{"uri":"u","user":"n"}})", false,
            [](const Config& c) { return c.dav->fileName == QStringLiteral("backup.zip"); }},
        {R"({"dav":{"user":"n"}})", true, nullptr},
        {R"({"hotKeyActions":[{"key":1}]})", true, nullptr},
        {R"({"hotKeyActions":[{"action":"view","modifiers":[null]}]})", true, nullptr},
        {R"({"profiles":[{"id":"a"}]})", true, nullptr},
        {R"({"profiles":[{"autoUpdateDuration":1}]})", true, nullptr},
        {R"({"profiles":[{"id":"a","autoUpdateDuration":1,"lastUpdateDate":"soon"}]})", true, nullptr},
        {R"({"currentProfileId":"../x"})", false, [](const Config& c) { return !c.currentProfileId; }},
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
         R"("vpnProps":{"accessControl":{"rejectList":["x"]}}})", replaced},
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
    EXPECT_EQ(list.mid(5, 4), (QStringList{QStringLiteral("localhost"), QStringLiteral("*.local"),
                                  QStringLiteral("127.*"), QStringLiteral("10.*")}));
    EXPECT_EQ(list.last(), QStringLiteral("192.168.*"));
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

    for (const char* id : {"", "a/b", "..", "a b", "ü"}) {
        EXPECT_FALSE(Profile::isValidId(QString::fromUtf8(id))) << id;
    }
}

}  // namespace
}  // namespace veskar
