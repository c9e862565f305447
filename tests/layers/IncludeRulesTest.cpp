/*
 * Checks each include rule against small made-up inputs, so that a mistake in a rule shows up
 * apart from the state of the real sources. Rules that need only text are run over tables of
 * cases. Rules that look at files get a scratch tree on disk, which each test builds for itself
 * and which vanishes with it. The violation reports take hand-written include lists together with
 * such a tree, because the files present decide what a target resolves to. Reports are compared
 * whole, so their wording and their order are part of what is checked.
 */
#include "layers/IncludeRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace veskar::layers {
namespace {

// A throw-away source tree: files written by their path relative to its root.
class ScratchTree {
public:
    // A random number in the folder name keeps test processes that run side by side in separate
    // trees.
    ScratchTree()
    {
        std::random_device seed;
        m_root = std::filesystem::temp_directory_path() / ("veskar-layers-" + std::to_string(seed()));
        std::filesystem::create_directories(m_root);
    }
    // The tree is a local of its test, so the folder is removed even when an ASSERT leaves the
    // test early.
    ~ScratchTree() { std::filesystem::remove_all(m_root); }
    // A copy would own the same folder, and whichever object died first would delete it under the
    // other.
    ScratchTree(const ScratchTree&) = delete;
    ScratchTree& operator=(const ScratchTree&) = delete;

    // Parent folders are made first because an ofstream does not create them. The temporary stream
    // closes at the end of its statement, so the text is on disk when the call returns. Writing a
    // path twice replaces the earlier text.
    void write(const std::string& path, const std::string& text) const
    {
        // The path must be relative: joining an absolute one with `/` would discard m_root and
        // write outside the scratch tree.
        const std::filesystem::path file = m_root / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    const std::filesystem::path& root() const { return m_root; }

private:
    std::filesystem::path m_root;
};

TEST(IncludeRulesTest, AnIncludeLineIsReadWhateverItsSpacing)
{
    struct Case {
        const char* name;
        const char* line;
        // No value means the line must not be read as an include; `angled` is then not looked at.
        std::optional<std::string> target;
        bool angled;
    };
    // The refused rows each fail for a different reason: a comment before the hash, another
    // directive, a macro in place of a quoted or bracketed target, a missing closing quote, and
    // nothing between the quotes.
    const Case cases[] = {
        {"quoted", R"(#include "pages/orders/PaymentWaitDialog.h")", "pages/orders/PaymentWaitDialog.h", false},
        {"angled", "#include <QString>", "QString", true},
        {"indented, blank after the hash", "  #  include\t\"control/Notifier.h\"", "control/Notifier.h", false},
        {"trailing comment", R"(#include "model/Enums.h"  // the labels)", "model/Enums.h", false},
        {"commented out", R"(// #include "app/Application.h")", std::nullopt, false},
        {"another directive", R"(#pragma once)", std::nullopt, false},
        {"a macro include", "#include VESKAR_HEADER", std::nullopt, false},
        {"unterminated", R"(#include "control/Notifier.h)", std::nullopt, false},
        {"empty target", R"(#include "")", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const std::optional<Include> read = parseInclude(c.line);
        // ASSERT rather than EXPECT, because the lines below dereference `c.target`. Once both
        // sides agree, a value in `read` guarantees one in `c.target`.
        ASSERT_EQ(read.has_value(), c.target.has_value()) << c.name;
        if (read) {
            EXPECT_EQ(read->target, *c.target) << c.name;
            EXPECT_EQ(read->angled, c.angled) << c.name;
        }
    }
}

TEST(IncludeRulesTest, TheScanFindsEveryIncludeOfSourcesAndTemplatesByFileAndLine)
{
    // Two of the five files must leave no trace in the result: notes.txt lies in a scanned folder
    // but is no C++ file, and tools/Other.cpp is C++ but lies outside the folders asked for.
    ScratchTree tree;
    tree.write("src/model/Record.h", "#pragma once\n\n#include \"platform/Clock.h\"\n#include <QString>\n");
    tree.write("src/l10n/Texts.h.in", "// generated\n#include \"l10n/MessageLookup.h\"\n");
    tree.write("src/pages/auth/resources/notes.txt", "#include \"app/Application.h\"\n");
    tree.write("service/hub/Hub.cpp", "#include \"brand/Brand.h\"\n");
    tree.write("tools/Other.cpp", "#include \"app/Application.h\"\n");

    // The folders are given as src, then service, yet the result starts with service/: the order
    // is by file name over all folders, and "se" sorts before "sr".
    const std::vector<Include> found = scanIncludes(tree.root(), {"src", "service"});

    const std::vector<Include> expected{
        {"service/hub/Hub.cpp", 1, "brand/Brand.h", false},
        {"src/l10n/Texts.h.in", 2, "l10n/MessageLookup.h", false},
        {"src/model/Record.h", 3, "platform/Clock.h", false},
        {"src/model/Record.h", 4, "QString", true},
    };
    // Include's defaulted comparison covers every field, so a wrong line number or bracket kind
    // fails as surely as a missing entry.
    EXPECT_EQ(found, expected);
}

TEST(IncludeRulesTest, PathsAndTargetsFallIntoTheirLayersAndAreas)
{
    // Each path is put through both functions; an empty string stands for no layer or no area.
    struct Case {
        const char* path;
        const char* layer;
        const char* area;
    };
    // Folder depth does not decide the answer. win32 is a layer of its own while linux and
    // windows-qt stay in platform, and settings/core is an area of its own while
    // support/chatmodule belongs to support. A file directly in src/pages has a layer but no area.
    const Case cases[] = {
        {"src/platform/linux/X11HotKeys.cpp", "platform", ""},
        {"src/platform/windows-qt/SystemProxyWin.cpp", "platform", ""},
        {"src/platform/win32/WideText.h", "platform/win32", ""},
        {"platform/win32/WideText.h", "platform/win32", ""},
        {"platform/HotKeyBinding.h", "platform", ""},
        {"service/hub/HubHandler.cpp", "service", ""},
        {"src/pages/orders/PaymentWaitDialog.h", "pages", "orders"},
        {"pages/settings/core/CoreSettingRow.h", "pages", "settings/core"},
        {"src/pages/settings/ThemeRules.cpp", "pages", "settings"},
        {"src/pages/support/chatmodule/ChatModule.cpp", "pages", "support"},
        {"src/pages/CMakeLists.txt", "pages", ""},
        {"moc_SharedOutcome.cpp", "", ""},
        {"ChatModule.moc", "", ""},
        {"nlohmann/json.hpp", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layerOf(c.path), c.layer) << c.path;
        EXPECT_EQ(areaOf(c.path), c.area) << c.path;
    }
}

TEST(IncludeRulesTest, OnlyDownwardIncludesPassTheLayerRule)
{
    struct Case {
        const char* from;
        const char* to;
        bool plainShared;
        bool allowed;
    };
    // Most pairs appear in both directions, to show that only one of them passes. l10n and brand
    // refuse each other both ways, so neither counts as below the other. The platform/win32 to
    // platform rows differ only in `plainShared`, which turns the refusal into a pass. A layer may
    // include itself, as pages does.
    const Case cases[] = {
        {"control", "model", false, true},
        {"model", "control", false, false},
        {"panel", "control", false, true},
        {"control", "panel", false, false},
        {"widgets", "panel", false, true},
        {"shell", "widgets", false, true},
        {"widgets", "shell", false, false},
        {"pages", "shell", false, true},
        {"shell", "pages", false, false},
        {"pages", "app", false, false},
        {"app", "pages", false, true},
        {"model", "l10n", false, true},
        {"l10n", "model", false, false},
        {"l10n", "brand", false, false},
        {"brand", "l10n", false, false},
        {"platform", "platform/win32", false, true},
        {"platform/win32", "platform", false, false},
        {"platform/win32", "platform", true, true},
        {"service", "platform", true, true},
        {"model", "service", false, false},
        {"pages", "pages", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layerMayInclude(c.from, c.to, c.plainShared), c.allowed)
            << c.from << " -> " << c.to << (c.plainShared ? " (plain shared header)" : "");
    }
}

TEST(IncludeRulesTest, QtFreeCodeIncludesNeitherQtNorTheQtLayers)
{
    // The target text alone decides. The first letter has to be judged with its case: `queue`
    // begins with a q as well and must not be taken for Qt.
    EXPECT_TRUE(isQtHeader("QString"));
    EXPECT_TRUE(isQtHeader("QtCore/QObject"));
    EXPECT_TRUE(isQtHeader("QCoro/QCoroTask"));
    EXPECT_TRUE(isQtHeader("qt6keychain/keychain.h"));
    EXPECT_FALSE(isQtHeader("queue"));
    EXPECT_FALSE(isQtHeader("string"));
    EXPECT_FALSE(isQtHeader("boost/asio.hpp"));

    EXPECT_TRUE(qtFreeMayInclude("service", "brand", false));
    EXPECT_TRUE(qtFreeMayInclude("service", "platform/win32", false));
    EXPECT_TRUE(qtFreeMayInclude("service", "service", false));
    // This pair differs from the next only in the flag: a header of platform is open to
    // platform/win32 only when it is a plain shared one.
    EXPECT_TRUE(qtFreeMayInclude("platform/win32", "platform", true));
    EXPECT_FALSE(qtFreeMayInclude("platform/win32", "platform", false));
    EXPECT_FALSE(qtFreeMayInclude("service", "l10n", false));
    EXPECT_FALSE(qtFreeMayInclude("brand", "model", false));
}

TEST(IncludeRulesTest, APlainSharedHeaderHasNoSourceAndOnlyStandardIncludes)
{
    // Each refused header breaks one condition and meets the others, so a check that went missing
    // would show in its own line. Clock.h has nothing but a standard include and is refused only
    // for the Clock.cpp beside it; Plain.h is refused only for its folder.
    ScratchTree tree;
    tree.write("src/platform/HotKeyBinding.h", "#pragma once\n#include <cstdint>\n#include <string>\n");
    tree.write("src/platform/Clock.h", "#pragma once\n#include <cstdint>\n");
    tree.write("src/platform/Clock.cpp", "#include \"platform/Clock.h\"\n");
    tree.write("src/platform/SecretStore.h", "#pragma once\n#include <QString>\n");
    tree.write("src/platform/Socket.h", "#pragma once\n#include \"brand/Brand.h\"\n");
    tree.write("src/model/Plain.h", "#pragma once\n#include <string>\n");

    EXPECT_TRUE(isPlainSharedHeader(tree.root(), "platform/HotKeyBinding.h"));
    EXPECT_FALSE(isPlainSharedHeader(tree.root(), "platform/Clock.h")) << "it has a source file";
    EXPECT_FALSE(isPlainSharedHeader(tree.root(), "platform/SecretStore.h")) << "it includes Qt";
    EXPECT_FALSE(isPlainSharedHeader(tree.root(), "platform/Socket.h")) << "it includes the tree";
    EXPECT_FALSE(isPlainSharedHeader(tree.root(), "model/Plain.h")) << "not src/platform";
    // A header that is not on disk gives false, not an error. The reports below depend on this for
    // targets the scratch tree lacks.
    EXPECT_FALSE(isPlainSharedHeader(tree.root(), "platform/Missing.h"));
}

TEST(IncludeRulesTest, AnAreaOffersItsInterfacesAndListedFilesOnly)
{
    struct Case {
        const char* area;
        const char* file;
        bool offered;
    };
    // The ending of a name is not enough to offer a file. OrdersContext.h and OrdersPanel.h pass
    // in orders, but PlansContext.h is refused there, as are LoginInfoPanel.h in auth and
    // ProxyCardActions.h in proxies. Other files pass under names of their own, such as
    // AmountRows.h in shared. An area that does not exist offers nothing.
    const Case cases[] = {
        {"orders", "OrdersContext.h", true},
        {"orders", "OrdersPanel.h", true},
        {"orders", "OrdersActions.h", true},
        {"orders", "PaymentPage.h", false},
        {"orders", "OrderListPage.h", false},
        {"editor", "EditorPage.h", false},
        {"orders", "OrdersRules.h", false},
        {"orders", "PaymentWaitDialog.h", false},
        {"orders", "PlansContext.h", false},
        {"auth", "LoginInfoPanel.h", false},
        {"proxies", "ProxyCardActions.h", false},
        {"proxies", "ProxiesTabFragment.h", true},
        {"settings/core", "CoreSettingsContext.h", true},
        {"settings/core", "CoreSettingRow.h", true},
        {"settings/core", "CoreSettingsRules.h", false},
        {"support", "CustomerServiceContext.h", true},
        {"support", "chatmodule/ChatPage.h", false},
        {"home", "Navigation.h", true},
        {"tools", "ToolsEntry.h", true},
        {"shared", "AmountRows.h", true},
        {"nowhere", "NowherePage.h", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isAreaPublic(c.area, c.file), c.offered) << c.area << "/" << c.file;
    }
}

TEST(IncludeRulesTest, EveryOffendingIncludeIsReportedWithItsFileAndLine)
{
    // Only HotKeyBinding.h has to exist, since being a plain shared header is read from the file
    // itself. The other targets are not in the tree, resolve to the text as written, and are
    // judged by that path.
    ScratchTree tree;
    tree.write("src/platform/HotKeyBinding.h", "#pragma once\n#include <cstdint>\n");
    // One list goes through all three reports, so each must also pass over the includes that only
    // another rule forbids.
    const std::vector<Include> includes{
        {"src/model/Profile.h", 4, "control/Notifier.h", false},
        {"src/model/Profile.h", 5, "platform/Clock.h", false},
        {"src/widgets/Sheet.cpp", 7, "shell/Window.h", false},
        {"src/platform/win32/HotKeyCodes.h", 3, "platform/HotKeyBinding.h", false},
        {"src/platform/win32/Registry.h", 3, "platform/SecretStore.h", false},
        {"src/platform/win32/Registry.cpp", 9, "QString", true},
        {"service/hub/Hub.cpp", 2, "model/Profile.h", false},
        {"src/pages/plans/PlanListPage.cpp", 5, "pages/orders/PaymentWaitDialog.h", false},
        {"src/pages/plans/PlanListPage.cpp", 6, "pages/orders/PaymentPage.h", false},
        {"src/pages/plans/PlanCard.cpp", 8, "pages/orders/PaymentWaitDialog.h", false},
        {"src/pages/plans/PlanCard.cpp", 9, "pages/plans/PlansRules.h", false},
        {"src/app/HomePlans.cpp", 7, "pages/orders/OrdersRules.h", false},
    };

    // HotKeyCodes.h is absent because its target is a plain shared header, while SecretStore.h,
    // from the same folder, is not one. Hub.cpp including model is absent too: the layer order
    // lets it through, and the Qt-free report below catches it.
    EXPECT_EQ(layerViolations(tree.root(), includes),
        (std::vector<std::string>{
            "src/model/Profile.h:4 control/Notifier.h (model may not include control)",
            "src/widgets/Sheet.cpp:7 shell/Window.h (widgets may not include shell)",
            "src/platform/win32/Registry.h:3 platform/SecretStore.h (platform/win32 may not include platform)",
        }));
    // Registry.h appears here as well as in the layer report. The QString include appears only
    // here, since a Qt header belongs to no layer of the tree.
    EXPECT_EQ(qtFreeViolations(tree.root(), includes),
        (std::vector<std::string>{
            "src/platform/win32/Registry.h:3 platform/SecretStore.h (the Qt-free platform/win32 may not include "
            "platform)",
            "src/platform/win32/Registry.cpp:9 QString (Qt in the Qt-free platform/win32)",
            "service/hub/Hub.cpp:2 model/Profile.h (the Qt-free service may not include model)",
        }));
    // Exceptions are written without the leading src/, although the file of an Include has it.
    // This one covers a single file: PlanCard.cpp includes the same dialog and is still reported.
    const std::vector<AllowedInclude> exceptions{{"pages/plans/PlanListPage.cpp", "pages/orders/PaymentWaitDialog.h"}};
    EXPECT_EQ(areaViolations(tree.root(), includes, exceptions),
        (std::vector<std::string>{
            "src/pages/plans/PlanListPage.cpp:6 pages/orders/PaymentPage.h (plans includes a private file of orders)",
            "src/pages/plans/PlanCard.cpp:8 pages/orders/PaymentWaitDialog.h (plans includes a private file of orders)",
        }));
    EXPECT_EQ(areaViolations(tree.root(), includes, {}).size(), 3u)
        << "without its exception the first include counts too";
}

TEST(IncludeRulesTest, AnIncludeResolvesToItsFileAsTheCompilerFindsIt)
{
    // CoreSettingRow.h exists twice, under pages/settings/core and under src/core, so that
    // "core/CoreSettingRow.h" can be found by either lookup and the order of the two decides.
    ScratchTree tree;
    tree.write("src/pages/orders/OrderListPage.h", "#pragma once\n");
    tree.write("src/pages/orders/OrdersContext.h", "#pragma once\n");
    tree.write("src/pages/plans/PlansRules.h", "#pragma once\n");
    tree.write("src/pages/settings/core/CoreSettingRow.h", "#pragma once\n");
    tree.write("src/core/CoreSettingRow.h", "#pragma once\n");
    tree.write("src/control/Notifier.h", "#pragma once\n");
    tree.write("service/hub/Hub.h", "#pragma once\n");

    struct Case {
        const char* file;
        const char* target;
        bool angled;
        const char* resolved;
    };
    // Relative targets come back with their dots worked out: from src/pages/plans,
    // "../../control/Notifier.h" climbs to src and gives src/control/Notifier.h. PlansRules.h
    // appears quoted and angled from the same file; only the quoted form finds the neighbour, and
    // the angled one is returned as written.
    const Case cases[] = {
        {"src/pages/plans/PlanListPage.cpp", "../orders/OrderListPage.h", false, "src/pages/orders/OrderListPage.h"},
        {"src/pages/plans/PlanListPage.cpp", "./PlansRules.h", false, "src/pages/plans/PlansRules.h"},
        {"src/pages/plans/PlanListPage.cpp", "PlansRules.h", false, "src/pages/plans/PlansRules.h"},
        {"src/pages/plans/PlanListPage.cpp", "../../control/Notifier.h", false, "src/control/Notifier.h"},
        {"src/pages/plans/PlanListPage.cpp", "pages/orders/OrdersContext.h", false, "src/pages/orders/OrdersContext.h"},
        // Beside the including file comes before the include roots.
        {"src/pages/settings/ThemePage.cpp", "core/CoreSettingRow.h", false,
            "src/pages/settings/core/CoreSettingRow.h"},
        {"service/hub/Hub.cpp", "service/hub/Hub.h", false, "service/hub/Hub.h"},
        // An angled target is looked for under the include roots only.
        {"src/model/Profile.h", "control/Notifier.h", true, "src/control/Notifier.h"},
        {"src/pages/plans/PlanListPage.cpp", "PlansRules.h", true, "PlansRules.h"},
        // Not in the tree: a generated header as written, a relative one beside its file.
        {"src/l10n/Texts.cpp", "l10n/Texts.h", false, "l10n/Texts.h"},
        {"src/pages/plans/PlanListPage.cpp", "../orders/Gone.h", false, "src/pages/orders/Gone.h"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolveInclude(tree.root(), {c.file, 1, c.target, c.angled}), c.resolved)
            << c.file << (c.angled ? " <" : " \"") << c.target;
    }
}

TEST(IncludeRulesTest, ARelativeIncludeIsJudgedByTheFileItReaches)
{
    // The targets must exist here, unlike in the earlier report test: a bare "PlansRules.h" or
    // "widgets/PlanCard.h" can be placed in its area only when the file is found beside the
    // including one.
    ScratchTree tree;
    tree.write("src/pages/orders/OrderListPage.h", "#pragma once\n");
    tree.write("src/pages/orders/OrdersContext.h", "#pragma once\n");
    tree.write("src/pages/orders/OrdersRules.h", "#pragma once\n");
    tree.write("src/pages/plans/PlansRules.h", "#pragma once\n");
    tree.write("src/pages/plans/widgets/PlanCard.h", "#pragma once\n");
    tree.write("src/control/Notifier.h", "#pragma once\n");
    tree.write("src/model/Profile.h", "#pragma once\n");
    // Several includes must be reported nowhere: net/if.h is not in the tree, "widgets/PlanCard.h"
    // means the folder inside plans and not the widgets layer, and OrdersContext.h is offered by
    // its area.
    const std::vector<Include> includes{
        {"src/model/Profile.h", 2, "../control/Notifier.h", false},
        {"src/model/Profile.h", 3, "control/Notifier.h", true},
        {"src/model/Profile.h", 4, "net/if.h", true},
        {"service/hub/Hub.cpp", 2, "../../src/model/Profile.h", false},
        {"src/pages/plans/PlanListPage.cpp", 3, "../orders/OrderListPage.h", false},
        {"src/pages/plans/PlanListPage.cpp", 4, "./PlansRules.h", false},
        {"src/pages/plans/PlanListPage.cpp", 5, "PlansRules.h", false},
        {"src/pages/plans/PlanListPage.cpp", 6, "widgets/PlanCard.h", false},
        {"src/pages/plans/widgets/PlanCard.cpp", 2, "../PlansRules.h", false},
        {"src/pages/plans/PlanListPage.cpp", 7, "../orders/OrdersContext.h", false},
        {"src/pages/plans/PendingOrderDialog.cpp", 8, "../orders/OrdersRules.h", false},
    };

    // The arrow and the resolved path, without src/, are added when they differ from the spelling.
    // The second include already names the file from the include root, so its line has no arrow.
    // Angle brackets do not exempt a file of the tree.
    EXPECT_EQ(layerViolations(tree.root(), includes),
        (std::vector<std::string>{
            "src/model/Profile.h:2 ../control/Notifier.h -> control/Notifier.h (model may not include control)",
            "src/model/Profile.h:3 control/Notifier.h (model may not include control)",
        }));
    // From service/hub the two steps up reach the source root, so the target is
    // src/model/Profile.h and is judged as layer model.
    EXPECT_EQ(qtFreeViolations(tree.root(), includes),
        (std::vector<std::string>{
            "service/hub/Hub.cpp:2 ../../src/model/Profile.h -> model/Profile.h (the Qt-free service may not include "
            "model)",
        }));
    // The exception names the file reached, pages/orders/OrdersRules.h, while the include spells
    // it "../orders/OrdersRules.h".
    const std::vector<AllowedInclude> exceptions{{"pages/plans/PendingOrderDialog.cpp", "pages/orders/OrdersRules.h"}};
    EXPECT_EQ(areaViolations(tree.root(), includes, exceptions),
        (std::vector<std::string>{
            "src/pages/plans/PlanListPage.cpp:3 ../orders/OrderListPage.h -> pages/orders/OrderListPage.h (plans "
            "includes a private file of orders)",
        }));
    // Two are OrderListPage.h and OrdersRules.h; OrdersContext.h is public and never counts.
    EXPECT_EQ(areaViolations(tree.root(), includes, {}).size(), 2u)
        << "the exception is matched by the file the include reaches";
}

}  // namespace
}  // namespace veskar::layers
