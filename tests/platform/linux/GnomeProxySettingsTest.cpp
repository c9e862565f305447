/*
 * Checks that the GNOME store turns a proxy setting into GNOME's keys and back without loss. Most
 * tests set one side through the store and look at the other through GIO itself, so an error made
 * equally in reading and writing would still show. The values live in a memory back end shared by
 * the whole process, which is why the fixture resets them before each test. Two tests replace the
 * loader that hands GIO's functions to the store, to see when it runs and what happens when it
 * finds nothing.
 */
#include "platform/linux/GnomeProxySettings.h"
#include "../ProxySettingSamples.h"
#include "platform/linux/GioFunctions.h"

#include <QByteArray>

#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// GNOME's settings in the memory back end of this process: nothing reaches the user's own
// settings, and the expectations are read and written with GIO directly.
namespace veskar {
namespace {

using Settings = std::unique_ptr<GSettings, decltype(&g_object_unref)>;

Settings settings(const char* schema)
{
    // The smart pointer takes over the reference that g_settings_new returns. The schema must be
    // installed, as GIO aborts the program otherwise.
    return Settings(g_settings_new(schema), &g_object_unref);
}

std::string text(GSettings* s, const char* key)
{
    // GIO returns a copy that the caller owns, so it is freed once the text is in the string.
    gchar* value = g_settings_get_string(s, key);
    std::string out = value;
    g_free(value);
    return out;
}

std::vector<std::string> list(GSettings* s, const char* key)
{
    gchar** values = g_settings_get_strv(s, key);
    std::vector<std::string> out;
    // The array ends with a null pointer, so an empty list stops at once. The strings and the
    // array are freed together afterwards.
    for (gchar** v = values; *v; ++v) {
        out.emplace_back(*v);
    }
    g_strfreev(values);
    return out;
}

// Starts each test from the schemas' defaults. The settings members are made with each test's
// fixture object, which GoogleTest creates after SetUpTestSuite, so they already use the memory
// back end.
class GnomeProxySettingsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { qputenv("GSETTINGS_BACKEND", "memory"); }

    void SetUp() override
    {
        // The children are named one by one because resetting a key reaches only the schema it
        // belongs to; a host left in the http child would otherwise leak into the next test.
        for (const char* schema : {"org.gnome.system.proxy", "org.gnome.system.proxy.http",
                 "org.gnome.system.proxy.https", "org.gnome.system.proxy.ftp", "org.gnome.system.proxy.socks"}) {
            const Settings s = settings(schema);
            GSettingsSchema* info = nullptr;
            g_object_get(s.get(), "settings-schema", &info, nullptr);
            // The keys are taken from the installed schema, so a key that GNOME adds later is
            // reset as well.
            gchar** keys = g_settings_schema_list_keys(info);
            for (gchar** k = keys; *k; ++k) {
                g_settings_reset(s.get(), *k);
            }
            g_strfreev(keys);
            g_settings_schema_unref(info);
        }
    }

    Settings m_proxy = settings("org.gnome.system.proxy");
    Settings m_http = settings("org.gnome.system.proxy.http");
    Settings m_https = settings("org.gnome.system.proxy.https");
    Settings m_socks = settings("org.gnome.system.proxy.socks");
};

TEST_F(GnomeProxySettingsTest, SchemaIsInstalledSoTheStoreIsAvailable)
{
    EXPECT_TRUE(GnomeProxySettings().available());
}

// This test program links GIO itself, so whether the store loads GIO is seen through its loader.
TEST_F(GnomeProxySettingsTest, GioIsLoadedOnTheFirstUseNotWhenTheStoreIsMade)
{
    const std::pair<const char*, std::function<bool(GnomeProxySettings&)>> firstUses[] = {
        {"available",
            [](GnomeProxySettings& s) {
                return s.available();
            }},
        {"read",
            [](GnomeProxySettings& s) {
                return s.read().has_value();
            }},
        {"write",
            [](GnomeProxySettings& s) {
                return s.write(SystemProxySetting{});
            }},
    };
    for (const auto& [what, use] : firstUses) {
        int loads = 0;
        // Counts the calls and then hands over the real functions, so the store works normally
        // while being watched.
        GnomeProxySettings store([&loads] {
            ++loads;
            return gio();
        });
        EXPECT_EQ(loads, 0) << what;
        EXPECT_TRUE(use(store)) << what;
        EXPECT_TRUE(store.available()) << what;
        EXPECT_TRUE(store.read().has_value()) << what;
        // The first use and the two calls after it all need GIO, yet the loader ran once: the
        // store keeps what it got.
        EXPECT_EQ(loads, 1) << what;
    }
}

TEST_F(GnomeProxySettingsTest, WithoutGioTheStoreIsUnavailable)
{
    // The return type is spelled out because a bare nullptr would give the lambda a type other
    // than the loader's pointer. A null result must turn into a plain failure in all three calls.
    GnomeProxySettings store([]() -> const GioFunctions* { return nullptr; });
    EXPECT_FALSE(store.available());
    EXPECT_EQ(store.read(), std::nullopt);
    EXPECT_FALSE(store.write(SystemProxySetting{}));
}

TEST_F(GnomeProxySettingsTest, WritesTheApplicationsProxyAsGnomeKeysIt)
{
    GnomeProxySettings store;
    ASSERT_TRUE(store.write(SystemProxySetting::local(16780, {"localhost", "127.0.0.0/8"})));
    EXPECT_EQ(text(m_proxy.get(), "mode"), "manual");
    EXPECT_EQ(text(m_http.get(), "host"), "127.0.0.1");
    EXPECT_EQ(g_settings_get_int(m_http.get(), "port"), 16780);
    EXPECT_EQ(text(m_https.get(), "host"), "127.0.0.1");
    EXPECT_EQ(g_settings_get_int(m_https.get(), "port"), 16780);
    // The application's setting names no SOCKS server, and that is stored as an empty host.
    EXPECT_EQ(text(m_socks.get(), "host"), "");
    EXPECT_EQ(list(m_proxy.get(), "ignore-hosts"), (std::vector<std::string>{"localhost", "127.0.0.0/8"}));

    ASSERT_TRUE(store.write(SystemProxySetting{}));
    EXPECT_EQ(text(m_proxy.get(), "mode"), "none");
}

TEST_F(GnomeProxySettingsTest, WrittenSettingsReadBackUnchanged)
{
    GnomeProxySettings store;
    // Nothing is reset between samples, so each write must also clear what the one before left
    // behind, such as the servers before the script.
    for (const SystemProxySetting& s : samples::singleMode()) {
        ASSERT_TRUE(store.write(s));
        EXPECT_EQ(store.read(), s) << text(m_proxy.get(), "mode") << " " << text(m_http.get(), "host");
    }
}

TEST_F(GnomeProxySettingsTest, ReadsTheModesGnomeKnows)
{
    struct Case {
        const char* mode;
        const char* url;
        bool useServers, useAutoConfigUrl, autoDetect;
    };
    // GNOME has one "auto" mode for two cases, and the address tells them apart: with one it is a
    // script, without one automatic detection. Under "none" an address is kept as text but not
    // used.
    const Case cases[] = {
        {"none", "", false, false, false},
        {"none", "http://wpad/old.pac", false, false, false},
        {"manual", "", true, false, false},
        {"auto", "http://wpad/proxy.pac", false, true, false},
        {"auto", "", false, false, true},
    };
    GnomeProxySettings store;
    for (const Case& c : cases) {
        g_settings_set_string(m_proxy.get(), "mode", c.mode);
        g_settings_set_string(m_proxy.get(), "autoconfig-url", c.url);
        const auto s = store.read();
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->useServers, c.useServers) << c.mode << " " << c.url;
        EXPECT_EQ(s->useAutoConfigUrl, c.useAutoConfigUrl) << c.mode << " " << c.url;
        EXPECT_EQ(s->autoDetect, c.autoDetect) << c.mode << " " << c.url;
        EXPECT_EQ(s->autoConfigUrl, c.url);
    }
}

TEST_F(GnomeProxySettingsTest, DefaultsReadAsNoProxyWithGnomesBypassList)
{
    const auto s = GnomeProxySettings().read();
    ASSERT_TRUE(s.has_value());
    SystemProxySetting expected;
    // These hosts are the schema's own default for ignore-hosts, which the fixture's reset brings
    // back.
    expected.bypass = {"localhost", "127.0.0.0/8", "::1"};
    // The http child's default port 8080 belongs to no host.
    EXPECT_EQ(*s, expected);
}

TEST_F(GnomeProxySettingsTest, TheUsersSettingIsPutBackWhole)
{
    g_settings_set_string(m_proxy.get(), "mode", "manual");
    g_settings_set_string(m_http.get(), "host", "proxy.corp");
    g_settings_set_int(m_http.get(), "port", 3128);
    g_settings_set_string(m_socks.get(), "host", "::1");
    g_settings_set_int(m_socks.get(), "port", 1080);
    g_settings_set_string(m_proxy.get(), "autoconfig-url", "http://wpad/old.pac");
    // GIO takes the list as an array closed by a null pointer.
    const char* const hosts[] = {"*.corp", nullptr};
    g_settings_set_strv(m_proxy.get(), "ignore-hosts", hosts);

    GnomeProxySettings store;
    const auto users = store.read();
    ASSERT_TRUE(users.has_value());
    // GNOME keeps the bare address ::1 and its port apart. Joined into one text the address needs
    // brackets, or its colons could not be told from the one before the port; writing takes them
    // off again.
    EXPECT_EQ(users->socksServer, "[::1]:1080");
    ASSERT_TRUE(store.write(SystemProxySetting::local(16780, {})));
    ASSERT_TRUE(store.write(*users));

    EXPECT_EQ(store.read(), users);
    EXPECT_EQ(text(m_http.get(), "host"), "proxy.corp");
    EXPECT_EQ(g_settings_get_int(m_http.get(), "port"), 3128);
    EXPECT_EQ(text(m_socks.get(), "host"), "::1");
    EXPECT_EQ(text(m_proxy.get(), "autoconfig-url"), "http://wpad/old.pac");
    EXPECT_EQ(list(m_proxy.get(), "ignore-hosts"), std::vector<std::string>{"*.corp"});
    EXPECT_EQ(text(m_https.get(), "host"), "");
}

}  // namespace
}  // namespace veskar
