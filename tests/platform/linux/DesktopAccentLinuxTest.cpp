/*
 * Checks how the desktop's accent colour and dark preference are found, from plain text up to the
 * running desktop. The first two tests feed names and file text straight to the parsers. The other
 * two ask the system functions, with KDE's file in a temporary configuration folder and GNOME's
 * settings in memory. Those functions follow environment variables that the whole process shares,
 * so each of the two saves the desktop's name first and puts it back at the end.
 */
#include "platform/linux/DesktopAccentLinux.h"
#include "platform/SystemAppearance.h"

#include "TempConfigHome.h"

#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veskar {
namespace {

struct NamedAccent {
    const char* name;
    std::optional<std::uint32_t> expected;
};

TEST(DesktopAccentLinuxTest, GnomesNamedAccentsAreItsColours)
{
    // Names match exactly: "Blue" with a capital gives no colour, just as an unknown or empty name
    // does.
    const std::vector<NamedAccent> cases{
        {"blue", 0xFF3584E4u},
        {"slate", 0xFF6F8396u},
        {"purple", 0xFF9141ACu},
        {"", std::nullopt},
        {"Blue", std::nullopt},
        {"magenta", std::nullopt},
    };
    for (const NamedAccent& c : cases) {
        EXPECT_EQ(DesktopAccentLinux::fromGnomeName(QString::fromLatin1(c.name)), c.expected) << c.name;
    }
}

struct KdeGlobals {
    std::string name;
    const char* text;
    std::optional<std::uint32_t> expected;
};

TEST(DesktopAccentLinuxTest, KdesAccentIsReadFromItsGeneralGroup)
{
    // Colours come out as opaque ARGB: 61,174,233 is 3D, AE, E9 in hexadecimal, under a leading
    // FF. A fourth channel is accepted but dropped, so an alpha of 128 still gives FF. A malformed
    // value gives no colour rather than a clamped or partial one.
    const std::vector<KdeGlobals> cases{
        {"red, green, blue", "[General]\nAccentColor=61,174,233\n", 0xFF3DAEE9u},
        {"with an alpha", "[General]\nAccentColor=61,174,233,128\n", 0xFF3DAEE9u},
        {"hexadecimal", "[General]\nAccentColor=#3daee9\n", 0xFF3DAEE9u},
        {"among other keys and groups",
            "[Colors:View]\nAccentColor=1,2,3\n\n[General]\nColorScheme=BreezeDark\r\nAccentColor = 255,0,0\r\n",
            0xFFFF0000u},
        {"none chosen", "[General]\nColorScheme=BreezeLight\n", std::nullopt},
        {"in another group only", "[KDE]\nAccentColor=1,2,3\n", std::nullopt},
        {"a channel out of range", "[General]\nAccentColor=256,0,0\n", std::nullopt},
        {"too few channels", "[General]\nAccentColor=1,2\n", std::nullopt},
        {"not numbers", "[General]\nAccentColor=red\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const KdeGlobals& c : cases) {
        EXPECT_EQ(DesktopAccentLinux::fromKdeGlobals(QString::fromUtf8(c.text)), c.expected) << c.name;
    }
}

TEST(DesktopAccentLinuxTest, AKdeDesktopGivesTheAccentOfTheUsersGlobals)
{
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    {
        // The scope ends the temporary home before the loop below runs, so the restored
        // XDG_CONFIG_HOME is the last value set.
        TempConfigHome home;
        ASSERT_TRUE(home.valid());
        EXPECT_EQ(systemAccentColor(), std::nullopt) << "no globals file";
        ASSERT_TRUE(home.write(QStringLiteral("kdeglobals"), "[General]\nAccentColor=233,84,32\n"));
        EXPECT_EQ(systemAccentColor(), std::optional<std::uint32_t>(0xFFE95420u));
    }
    for (const auto& [name, value] : {std::pair{"XDG_CURRENT_DESKTOP", desktop}, {"XDG_CONFIG_HOME", configHome}}) {
        // A null value means the variable was not set at all; one that was set but empty is not
        // null and is put back as empty.
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }
}

// GNOME's interface settings in the memory back end of this process, written with GIO itself.
TEST(DesktopAccentLinuxTest, GnomesInterfaceSettingsGiveTheBrightnessAndNoAccentBeforeItNamesOne)
{
    // Has to come before the first GSettings object, because GIO picks its default back end once
    // per process.
    qputenv("GSETTINGS_BACKEND", "memory");
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    // No session bus: the user's own desktop portal is not asked.
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    GSettings* settings = g_settings_new("org.gnome.desktop.interface");
    // "default" must give a definite false, not a missing answer, so it is compared with an
    // optional that holds a value.
    for (const auto& [scheme, dark] : {std::pair{"prefer-dark", true}, {"prefer-light", false}, {"default", false}}) {
        ASSERT_TRUE(g_settings_set_string(settings, "color-scheme", scheme));
        EXPECT_EQ(systemPrefersDark(), std::optional(dark)) << scheme;
    }
    // The memory back end outlives this settings object, so a value left here would be seen by
    // later tests in the process.
    g_settings_reset(settings, "color-scheme");
    GSettingsSchema* schema = nullptr;
    // Hands out a reference of its own to the schema, released further down.
    g_object_get(settings, "settings-schema", &schema, nullptr);
    // This GNOME's schema may not name accents yet; when it does, its choice is the accent.
    if (g_settings_schema_has_key(schema, "accent-color")) {
        // GIO aborts the program when a key is missing from the schema, so the accent is touched
        // only inside this branch.
        g_settings_set_string(settings, "accent-color", "slate");
        EXPECT_EQ(systemAccentColor(), std::optional<std::uint32_t>(0xFF6F8396u));
        g_settings_reset(settings, "accent-color");
    } else {
        EXPECT_EQ(systemAccentColor(), std::nullopt);
    }
    g_settings_schema_unref(schema);
    g_object_unref(settings);
    for (const auto& [name, value] : {std::pair{"XDG_CURRENT_DESKTOP", desktop}, {"DBUS_SESSION_BUS_ADDRESS", bus}}) {
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }
}

}  // namespace
}  // namespace veskar
