#include "layers/IncludeRules.h"

#include <algorithm>
#include <fstream>
#include <tuple>

namespace veskar::layers {
namespace {

// The layers of src/, lowest first. A file may include its own layer and the layers of a lower
// rank; two layers of one rank include neither of each other. The line of dependencies is
// "model <- base <- proxycore <- control <- panel <- shell/widgets <- pages <- app"
// (docs/architecture.md); the folders that line leaves out, and the order of shell and widgets,
// come from the CMake targets' links.
struct Layer {
    std::string_view name;
    int rank;
};
constexpr Layer kLayers[] = {
    // Build texts; linked by the platform, base, proxycore and panel targets and the helper service.
    {"brand", 0},
    // The catalogue runtime links nothing of ours; model and widgets link it.
    {"l10n", 0},
    // The Qt-free Windows layer links brand only; src/platform links it.
    {"platform/win32", 1},
    // Interfaces with their linux/ and windows-qt/ back ends; model links it.
    {"platform", 2},
    {"model", 3},
    // The bounded request under the HTTP clients of base, control and panel; it includes nothing
    // of ours, so it sits beside the model, below every layer that sends.
    {"net", 3},
    // What every layer above shares and that is not the proxy core.
    {"base", 4},
    {"proxycore", 5},
    {"control", 6},
    {"panel", 7},
    // Shell and widgets both stand above panel; the shell's target links the kit, so the kit
    // stays below the shell.
    {"widgets", 8},
    {"shell", 9},
    {"pages", 10},
    // Wiring only: it may include anything.
    {"app", 11},
    // The helper service is a program of its own; the Qt-free rule says what it may include.
    {"service", 12},
};

std::optional<int> rankOf(std::string_view layer)
{
    for (const Layer& known : kLayers) {
        if (known.name == layer) {
            return known.rank;
        }
    }
    return std::nullopt;
}

// The public surface of each screen area towards the other areas. Besides this table, every area
// offers its interface headers named after a prefix below (`<Prefix>Context.h`,
// `<Prefix>Actions.h`, `<Prefix>Panel.h`: what the application builds for the area and what an
// area embedding another one hands over). Its pages are not offered: a screen of another area is
// opened through the area's actions, which the application answers with a named route. Anything
// else in an area folder is its own: its pages, rules, widgets, painters and helpers.
struct Area {
    std::string_view folder;
    std::vector<std::string_view> prefixes;
    // Further files other areas use on purpose (the reason beside each).
    std::vector<std::string_view> shared;
    // Every file is there for the other areas (pages/shared).
    bool allOffered = false;
};

const std::vector<Area>& areaTable()
{
    static const std::vector<Area> table{
        {"account", {"Account"}, {}},
        {"auth", {"Auth"}, {}},
        {"backup", {"Backup"}, {}},
        {"connections", {"Connections"}, {}},
        {"dashboard", {"Dashboard"}, {}},
        {"editor", {}, {}},
        {"home", {"Home"},
            // The home frame's table of entries: a page listing other pages (the tools page's
            // "More" section) names and draws them as the navigation does.
            {"Navigation.h"}},
        {"logs", {"Logs"}, {}},
        {"orders", {"Orders"}, {}},
        {"plans", {"Plans"}, {}},
        {"profiles", {"Profiles"}, {}},
        {"proxies", {"Proxies"},
            // The proxies view itself, which the dashboard's node-selection sheet embeds.
            {"ProxiesTabFragment.h"}},
        {"resources", {"Resources"}, {}},
        {"scan", {}, {}},
        {"settings", {"Settings"}, {}},
        // The pieces several areas show; it includes no area itself.
        {"shared", {}, {}, true},
        {"settings/core", {"CoreSettings"},
            // One row of the core settings table: the dashboard's system-proxy and TUN sheets show
            // the same rows as the core settings page.
            {"CoreSettingRow.h"}},
        {"support", {"Support", "CustomerService"}, {}},
        {"tools", {"Tools"},
            // The row that opens the tools page, which the account centre places.
            {"ToolsEntry.h"}},
    };
    return table;
}

const Area* areaNamed(std::string_view folder)
{
    for (const Area& area : areaTable()) {
        if (area.folder == folder) {
            return &area;
        }
    }
    return nullptr;
}

std::string_view withoutSrc(std::string_view path)
{
    if (path.starts_with("src/")) {
        path.remove_prefix(4);
    }
    return path;
}

// Where an include is and what it names; a target spelled otherwise than its file
// ("../orders/OrderListPage.h") is followed by the file it reaches.
std::string at(const Include& include, std::string_view resolved)
{
    std::string out = include.file + ":" + std::to_string(include.line) + " " + include.target;
    if (withoutSrc(resolved) != include.target) {
        out += " -> " + std::string(withoutSrc(resolved));
    }
    return out;
}

// The file of the tree an include reaches, relative to `root`; none when it reaches none (a
// system header, a generated one, a target that climbs out of the tree).
std::optional<std::string> findInTree(const std::filesystem::path& root, const Include& include)
{
    // The compiler looks beside the including file for a quoted target only, then along the
    // include directories: src/ for the application's targets, the source root for the helper
    // service's.
    std::vector<std::filesystem::path> folders;
    if (!include.angled) {
        folders.push_back(std::filesystem::path(include.file).parent_path());
    }
    folders.emplace_back("src");
    folders.emplace_back();
    for (const std::filesystem::path& folder : folders) {
        const std::filesystem::path candidate = (folder / include.target).lexically_normal();
        if (candidate.empty() || *candidate.begin() == "..") {
            continue;
        }
        if (std::filesystem::is_regular_file(root / candidate)) {
            return candidate.generic_string();
        }
    }
    return std::nullopt;
}

// What the rules judge an include by: the file it resolves to; none for an angled include of
// something outside the tree (<net/if.h> is no include of src/net).
std::optional<std::string> judgedTarget(const std::filesystem::path& root, const Include& include)
{
    if (include.angled) {
        return findInTree(root, include);
    }
    return resolveInclude(root, include);
}

bool isSourceFile(const std::string& name)
{
    for (std::string_view ending : {".h", ".cpp", ".hpp", ".h.in", ".cpp.in"}) {
        if (name.ends_with(ending)) {
            return true;
        }
    }
    return false;
}

bool plainSharedFor(const std::filesystem::path& root, std::string_view from, std::string_view to,
    std::string_view target)
{
    return isQtFree(from) && to == "platform" && isPlainSharedHeader(root, target);
}

}  // namespace

std::optional<Include> parseInclude(std::string_view line)
{
    const auto skipBlanks = [&line] {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
    };
    skipBlanks();
    if (!line.starts_with('#')) {
        return std::nullopt;
    }
    line.remove_prefix(1);
    skipBlanks();
    if (!line.starts_with("include")) {
        return std::nullopt;
    }
    line.remove_prefix(7);
    skipBlanks();
    if (line.empty() || (line.front() != '"' && line.front() != '<')) {
        return std::nullopt;
    }
    const bool angled = line.front() == '<';
    line.remove_prefix(1);
    const size_t end = line.find(angled ? '>' : '"');
    if (end == std::string_view::npos || end == 0) {
        return std::nullopt;
    }
    Include out;
    out.target = std::string(line.substr(0, end));
    out.angled = angled;
    return out;
}

std::vector<Include> scanIncludes(const std::filesystem::path& root, const std::vector<std::string>& folders)
{
    std::vector<Include> out;
    for (const std::string& folder : folders) {
        const std::filesystem::path top = root / folder;
        if (!std::filesystem::is_directory(top)) {
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
            if (!entry.is_regular_file() || !isSourceFile(entry.path().filename().string())) {
                continue;
            }
            const std::string relative = entry.path().lexically_relative(root).generic_string();
            std::ifstream in(entry.path());
            std::string text;
            int number = 0;
            while (std::getline(in, text)) {
                ++number;
                if (std::optional<Include> include = parseInclude(text)) {
                    include->file = relative;
                    include->line = number;
                    out.push_back(std::move(*include));
                }
            }
        }
    }
    std::sort(out.begin(), out.end(),
        [](const Include& a, const Include& b) { return std::tie(a.file, a.line) < std::tie(b.file, b.line); });
    return out;
}

std::string resolveInclude(const std::filesystem::path& root, const Include& include)
{
    if (std::optional<std::string> found = findInTree(root, include)) {
        return *found;
    }
    if (!include.angled && (include.target.starts_with("./") || include.target.starts_with("../"))) {
        const std::filesystem::path beside =
            (std::filesystem::path(include.file).parent_path() / include.target).lexically_normal();
        return beside.generic_string();
    }
    return include.target;
}

std::string layerOf(std::string_view path)
{
    path = withoutSrc(path);
    const size_t slash = path.find('/');
    if (slash == std::string_view::npos) {
        return {};
    }
    const std::string_view first = path.substr(0, slash);
    if (first == "platform" && path.substr(slash + 1).starts_with("win32/")) {
        return "platform/win32";
    }
    return rankOf(first) ? std::string(first) : std::string();
}

std::vector<std::string> layerNames()
{
    std::vector<std::string> out;
    for (const Layer& layer : kLayers) {
        out.emplace_back(layer.name);
    }
    return out;
}

bool layerMayInclude(std::string_view from, std::string_view to, bool plainShared)
{
    if (from == to) {
        return true;
    }
    // The Qt-free code sits below src/platform, yet shares its plain value types (a hotkey, a
    // proxy setting, the helper's socket path) without linking it.
    if (isQtFree(from) && to == "platform" && plainShared) {
        return true;
    }
    const std::optional<int> fromRank = rankOf(from);
    const std::optional<int> toRank = rankOf(to);
    if (!fromRank || !toRank) {
        return true;
    }
    return *toRank < *fromRank;
}

bool isQtFree(std::string_view layer)
{
    return layer == "brand" || layer == "platform/win32" || layer == "service";
}

bool isQtHeader(std::string_view target)
{
    // <QString>, <QtCore/...>, <QCoro/...>; <qcoro/...>, <qt6keychain/...>. Not <queue>.
    return target.starts_with('Q') || target.starts_with("qcoro") || target.starts_with("qt5") ||
        target.starts_with("qt6") || target.starts_with("qtkeychain");
}

bool qtFreeMayInclude(std::string_view from, std::string_view to, bool plainShared)
{
    return to == from || to == "brand" || to == "platform/win32" || (to == "platform" && plainShared);
}

bool isPlainSharedHeader(const std::filesystem::path& root, std::string_view target)
{
    if (layerOf(target) != "platform" || !target.ends_with(".h")) {
        return false;
    }
    std::filesystem::path header = root / "src" / std::filesystem::path(std::string(target));
    if (!std::filesystem::is_regular_file(header)) {
        return false;
    }
    // A source file of its own would have to be linked, and the Qt-free targets do not link
    // src/platform.
    std::filesystem::path source = header;
    source.replace_extension(".cpp");
    if (std::filesystem::exists(source)) {
        return false;
    }
    std::ifstream in(header);
    std::string text;
    while (std::getline(in, text)) {
        if (const std::optional<Include> include = parseInclude(text)) {
            if (!include->angled || isQtHeader(include->target)) {
                return false;
            }
        }
    }
    return true;
}

std::string areaOf(std::string_view path)
{
    path = withoutSrc(path);
    if (!path.starts_with("pages/")) {
        return {};
    }
    path.remove_prefix(6);
    if (path.starts_with("settings/core/")) {
        return "settings/core";
    }
    const size_t slash = path.find('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

std::vector<std::string> areaNames()
{
    std::vector<std::string> out;
    for (const Area& area : areaTable()) {
        out.emplace_back(area.folder);
    }
    return out;
}

bool isAreaPublic(std::string_view area, std::string_view fileName)
{
    const Area* known = areaNamed(area);
    if (!known) {
        return false;
    }
    if (known->allOffered) {
        return true;
    }
    for (std::string_view prefix : known->prefixes) {
        for (std::string_view suffix : {"Context.h", "Actions.h", "Panel.h"}) {
            if (fileName.size() == prefix.size() + suffix.size() && fileName.starts_with(prefix) &&
                fileName.ends_with(suffix)) {
                return true;
            }
        }
    }
    return std::find(known->shared.begin(), known->shared.end(), fileName) != known->shared.end();
}

const std::vector<AllowedInclude>& areaExceptions()
{
    // To be moved: includes of another area's own files that the tree has today. Each goes once
    // its file has moved to where both areas reach it (the kit, the panel or model layer) or to
    // the area it serves; the tree test then reports the entry as no longer needed.
    static const std::vector<AllowedInclude> list{
        // The pending-order dialog shows an order (its status, period and amounts): an orders
        // screen that plans opens.
        {"pages/plans/PendingOrderDialog.cpp", "pages/orders/OrdersRules.h"},
    };
    return list;
}

std::vector<std::string> layerViolations(const std::filesystem::path& root, const std::vector<Include>& includes)
{
    std::vector<std::string> out;
    for (const Include& include : includes) {
        const std::optional<std::string> target = judgedTarget(root, include);
        if (!target) {
            continue;
        }
        const std::string from = layerOf(include.file);
        const std::string to = layerOf(*target);
        if (from.empty() || to.empty()) {
            continue;
        }
        if (!layerMayInclude(from, to, plainSharedFor(root, from, to, withoutSrc(*target)))) {
            out.push_back(at(include, *target) + " (" + from + " may not include " + to + ")");
        }
    }
    return out;
}

std::vector<std::string> qtFreeViolations(const std::filesystem::path& root, const std::vector<Include>& includes)
{
    std::vector<std::string> out;
    for (const Include& include : includes) {
        const std::string from = layerOf(include.file);
        if (!isQtFree(from)) {
            continue;
        }
        const std::optional<std::string> target = judgedTarget(root, include);
        if (include.angled && !target) {
            if (isQtHeader(include.target)) {
                out.push_back(at(include, include.target) + " (Qt in the Qt-free " + from + ")");
            }
            continue;
        }
        const std::string to = layerOf(*target);
        if (!to.empty() && !qtFreeMayInclude(from, to, plainSharedFor(root, from, to, withoutSrc(*target)))) {
            out.push_back(at(include, *target) + " (the Qt-free " + from + " may not include " + to + ")");
        }
    }
    return out;
}

std::vector<std::string> areaViolations(const std::filesystem::path& root, const std::vector<Include>& includes,
    const std::vector<AllowedInclude>& exceptions)
{
    std::vector<std::string> out;
    for (const Include& include : includes) {
        const std::optional<std::string> resolved = judgedTarget(root, include);
        if (!resolved) {
            continue;
        }
        const std::string_view target = withoutSrc(*resolved);
        const std::string from = areaOf(include.file);
        const std::string to = areaOf(target);
        if (from.empty() || to.empty() || from == to) {
            continue;
        }
        const std::string_view fileName = target.substr(6 + to.size() + 1);
        if (isAreaPublic(to, fileName)) {
            continue;
        }
        const std::string_view file = withoutSrc(include.file);
        const bool allowed = std::any_of(exceptions.begin(), exceptions.end(),
            [&](const AllowedInclude& e) { return e.file == file && e.target == target; });
        if (!allowed) {
            out.push_back(at(include, *resolved) + " (" + from + " includes a private file of " + to + ")");
        }
    }
    return out;
}

}  // namespace veskar::layers
