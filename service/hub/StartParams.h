#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veskar::service {

/// Body of the start route: which core file to run and its one argument.
struct StartParams {
    std::string path;
    std::string arg;

    /// Reads the body: a JSON object with the string fields "path" and "arg" (other keys are
    /// ignored; a key given twice is an error), or an array of exactly these two strings.
    /// On failure gives nothing and sets error to a message that ends with
    /// " at line L column C".
    static std::optional<StartParams> parse(std::string_view body, std::string& error);
};

}  // namespace veskar::service
