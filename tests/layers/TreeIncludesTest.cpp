/*
 * Runs the include rules over the real src/ and service/ folders. The tree is scanned once and the
 * tests share the result, each passing it to a rule and printing what the rule returns. Because an
 * empty list means success, one test first makes sure that the scan found includes between known
 * layers. The last two tests look the other way and check that the exceptions and the folder
 * tables still match the tree.
 */
#include "layers/IncludeRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace veskar::layers {
namespace {

// The layer and area rules over the sources as they are (src/ and the helper service). Each
// test lists every offending include, so one run names all of them.

const std::filesystem::path& sourceRoot()
{
    // VESKAR_SOURCE_ROOT must be defined when this file is compiled, as text a path can be built
    // from. The static keeps the returned reference valid for later calls.
    static const std::filesystem::path root(VESKAR_SOURCE_ROOT);
    return root;
}

const std::vector<Include>& treeIncludes()
{
    // Reading the whole tree is the slow part, so it happens on the first call only. The file
    // names are relative to sourceRoot(), and the same root has to be passed to the rules for
    // targets to resolve.
    static const std::vector<Include> includes = scanIncludes(sourceRoot(), {"src", "service"});
    return includes;
}

// Every entry starts with its own line break, so the result can follow a message directly; an
// empty list adds nothing.
std::string listed(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines) {
        out += "\n  " + line;
    }
    return out;
}

TEST(TreeIncludesTest, TheScanSeesTheTree)
{
    // A wrong root or a scan that reads nothing would pass every rule below.
    ASSERT_TRUE(std::filesystem::is_directory(sourceRoot() / "src" / "pages")) << sourceRoot();
    const auto& includes = treeIncludes();
    // Looks at the target as written, without resolving it. One include spelled from the include
    // root is enough for a pair.
    const auto reaches = [&includes](std::string_view from, std::string_view to) {
        return std::any_of(includes.begin(), includes.end(),
            [&](const Include& i) { return layerOf(i.file) == from && layerOf(i.target) == to; });
    };
    EXPECT_TRUE(reaches("app", "pages"));
    EXPECT_TRUE(reaches("pages", "widgets"));
    EXPECT_TRUE(reaches("control", "model"));
    EXPECT_TRUE(reaches("proxycore", "base"));
    EXPECT_TRUE(reaches("service", "brand"));
}

TEST(TreeIncludesTest, NoIncludeReachesUpAcrossTheLayers)
{
    const std::vector<std::string> found = layerViolations(sourceRoot(), treeIncludes());
    EXPECT_TRUE(found.empty()) << "includes that reach a higher layer (the order is in tests/layers/IncludeRules.cpp):"
                               << listed(found);
}

TEST(TreeIncludesTest, TheQtFreeCodeStaysFreeOfQt)
{
    const std::vector<std::string> found = qtFreeViolations(sourceRoot(), treeIncludes());
    EXPECT_TRUE(found.empty()) << "includes of Qt or of the Qt layers in the Qt-free code:" << listed(found);
}

TEST(TreeIncludesTest, NoAreaIncludesAnotherAreasPrivateFiles)
{
    // Passes the current exceptions, whereas the next test passes none in order to see which of
    // them still matter.
    const std::vector<std::string> found = areaViolations(sourceRoot(), treeIncludes(), areaExceptions());
    EXPECT_TRUE(found.empty()) << "includes of another screen area's own files (offer the file in the area table "
                                  "of tests/layers/IncludeRules.cpp, or move it where both areas reach it):"
                               << listed(found);
}

TEST(TreeIncludesTest, EveryAreaExceptionIsStillNeeded)
{
    // An exception left behind after its file has moved would let the include come back.
    const std::vector<std::string> offending = areaViolations(sourceRoot(), treeIncludes(), {});
    std::vector<std::string> stale;
    for (const AllowedInclude& allowed : areaExceptions()) {
        // Report lines start with src/ and exceptions do not, so the prefix is added before
        // comparing.
        const std::string file = "src/" + std::string(allowed.file);
        const bool stillThere = std::any_of(offending.begin(), offending.end(), [&](const std::string& line) {
            // The colon ends the file name, so "A.h" does not match a line about "A.h.in". The
            // spaces around the target demand the whole path. They also match a relative include,
            // whose line reads "../orders/X.h -> pages/orders/X.h (reason)", where the resolved
            // path stands between two spaces.
            return line.starts_with(file + ":") &&
                line.find(" " + std::string(allowed.target) + " ") != std::string::npos;
        });
        if (!stillThere) {
            stale.push_back(std::string(allowed.file) + " -> " + std::string(allowed.target));
        }
    }
    EXPECT_TRUE(stale.empty()) << "exceptions no longer needed; remove them from areaExceptions():" << listed(stale);
}

TEST(TreeIncludesTest, EveryFolderHasItsPlaceInTheTables)
{
    // A new folder of src/ or src/pages/ must be given a layer or an area with its public files.
    const std::vector<std::string> layers = layerNames();
    std::vector<std::string> unplaced;
    // Only the direct children of src/ are visited, so a nested layer such as platform/win32 is
    // not asked for here. Plain files are skipped.
    for (const auto& entry : std::filesystem::directory_iterator(sourceRoot() / "src")) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory() && std::find(layers.begin(), layers.end(), name) == layers.end()) {
            unplaced.push_back("src/" + name);
        }
    }
    const std::vector<std::string> areas = areaNames();
    // Areas come from areaOf and not from folder names, because a nested folder may be an area of
    // its own (settings/core) or part of its parent (support/chatmodule). The set reports each one
    // once.
    std::set<std::string> present;
    for (const Include& include : treeIncludes()) {
        if (const std::string area = areaOf(include.file); !area.empty()) {
            present.insert(area);
        }
    }
    for (const std::string& area : present) {
        if (std::find(areas.begin(), areas.end(), area) == areas.end()) {
            unplaced.push_back("src/pages/" + area);
        }
    }
    // The opposite direction: an area whose folder was removed or renamed must leave the table as
    // well. A name with a slash is followed as a nested folder.
    for (const std::string& area : areas) {
        if (!std::filesystem::is_directory(sourceRoot() / "src" / "pages" / area)) {
            unplaced.push_back("src/pages/" + area + " (in the area table, not in the tree)");
        }
    }
    EXPECT_TRUE(unplaced.empty()) << "folders missing from the tables of tests/layers/IncludeRules.cpp:"
                                  << listed(unplaced);
}

}  // namespace
}  // namespace veskar::layers
