#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veskar::layers {

/// One `#include` line of a source file.
struct Include {
    std::string file;  // relative to the source root, with '/' ("src/pages/plans/PlanListPage.cpp")
    int line = 0;
    std::string target;  // as written between the quotes or brackets ("pages/orders/PaymentWaitDialog.h")
    bool angled = false;
    bool operator==(const Include&) const = default;
};

/// The target of an `#include` line, none for any other line (a commented-out include too).
std::optional<Include> parseInclude(std::string_view line);

/// Every include of the C++ sources and headers (configure templates too) under the folders
/// given relative to `root`, by file name and line.
std::vector<Include> scanIncludes(const std::filesystem::path& root, const std::vector<std::string>& folders);

/// The file an include names, as a path relative to `root` ("src/pages/orders/OrderListPage.h"),
/// found as the compiler finds it: a quoted target beside the including file first, then under
/// the include roots (src/, then the source root for the helper service); an angled one under
/// the include roots only. A target found nowhere in the tree (a system or generated header)
/// is returned as written, except a quoted `./` or `../` one, which can only mean the including
/// file's folder.
std::string resolveInclude(const std::filesystem::path& root, const Include& include);

/// The layer a path of the tree belongs to ("src/platform/linux/X.cpp" -> "platform"), or of an
/// include target ("platform/win32/WideText.h" -> "platform/win32"); empty when it is neither
/// (a generated moc file, a system header).
std::string layerOf(std::string_view path);

/// The layer names in the order of the table, lowest first.
std::vector<std::string> layerNames();

/// Whether a file of layer `from` may include a file of layer `to`. `plainShared`: the target
/// is a plain header of src/platform that the Qt-free code shares (see isPlainSharedHeader).
bool layerMayInclude(std::string_view from, std::string_view to, bool plainShared);

/// The Qt-free code: the build texts, the Windows layer and the helper service.
bool isQtFree(std::string_view layer);
/// A header of Qt (or of a library built on it) by its include target.
bool isQtHeader(std::string_view target);
/// Whether a file of the Qt-free layer `from` may include the tree's `to` (a layer) at all.
bool qtFreeMayInclude(std::string_view from, std::string_view to, bool plainShared);

/// A header of src/platform that has no source file of its own and includes only standard
/// headers (plain value types): the Qt-free layer below src/platform may use it.
bool isPlainSharedHeader(const std::filesystem::path& root, std::string_view target);

/// The screen area of a path under src/pages ("src/pages/settings/core/X.h" -> "settings/core"),
/// or of an include target ("pages/orders/PaymentWaitDialog.h" -> "orders"); empty outside src/pages.
std::string areaOf(std::string_view path);

/// The area folders of the table.
std::vector<std::string> areaNames();

/// Whether another area may include this file of `area` (its name without the folder).
bool isAreaPublic(std::string_view area, std::string_view fileName);

/// An include that breaks the area rule today and is allowed until its file has moved.
struct AllowedInclude {
    std::string_view file;
    std::string_view target;
};
const std::vector<AllowedInclude>& areaExceptions();

/// The offending includes as "file:line target (reason)", in tree order. Each include is judged
/// by the file it resolves to (resolveInclude), however its target is spelled.
std::vector<std::string> layerViolations(const std::filesystem::path& root, const std::vector<Include>& includes);
std::vector<std::string> qtFreeViolations(const std::filesystem::path& root, const std::vector<Include>& includes);
/// `exceptions`: includes allowed for now (matched by file and resolved target, whatever the line).
std::vector<std::string> areaViolations(const std::filesystem::path& root, const std::vector<Include>& includes,
    const std::vector<AllowedInclude>& exceptions);

}  // namespace veskar::layers
