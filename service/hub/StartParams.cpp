#include "service/hub/StartParams.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace veskar {

namespace {

using Json = nlohmann::json;

// Line and column (both counted from 1) of the byte at the given 0-based offset.
std::string position(std::string_view text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return " at line " + std::to_string(line) + " column " + std::to_string(column);
}

// Where a complete value ends: the last byte that is not white space.
std::size_t endOfValue(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0
        && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\n'
            || text[end - 1] == '\r')) {
        --end;
    }
    return end == 0 ? 0 : end - 1;
}

std::string describe(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "integer `" + value.dump() + "`";
    case Json::value_t::number_float:
        return "floating point `" + value.dump() + "`";
    case Json::value_t::string:
        return "string " + value.dump();
    case Json::value_t::array:
        return "sequence";
    case Json::value_t::object:
        return "map";
    default:
        return "value";
    }
}

bool takeString(const Json& value, std::string& out, std::string& error)
{
    if (!value.is_string()) {
        error = "invalid type: " + describe(value) + ", expected a string";
        return false;
    }
    out = value.get<std::string>();
    return true;
}

}  // namespace

std::optional<StartParams> StartParams::parse(std::string_view body, std::string& error)
{
    // The DOM keeps only the last of two equal keys, so repeats of the two fields are noted
    // while parsing.
    std::vector<std::string> topKeys;
    std::string repeated;
    const Json::parser_callback_t noteKeys
        = [&](int depth, Json::parse_event_t event, Json& parsed) {
              if (event == Json::parse_event_t::key && depth == 1 && parsed.is_string()) {
                  const auto& key = parsed.get_ref<const std::string&>();
                  if (key == "path" || key == "arg") {
                      for (const auto& seen : topKeys) {
                          if (seen == key && repeated.empty()) {
                              repeated = key;
                          }
                      }
                      topKeys.push_back(key);
                  }
              }
              return true;
          };

    Json document;
    try {
        document = Json::parse(body.begin(), body.end(), noteKeys);
    } catch (const Json::parse_error& e) {
        std::string message = e.what();
        const std::size_t colon = message.find(": ");
        if (colon != std::string::npos) {
            message = message.substr(colon + 2);
        }
        error = message + position(body, e.byte == 0 ? 0 : e.byte - 1);
        return std::nullopt;
    }

    const std::string at = position(body, endOfValue(body));
    StartParams params;
    if (document.is_array()) {
        if (document.size() != 2) {
            error = "invalid length " + std::to_string(document.size())
                + ", expected struct StartParams with 2 elements" + at;
            return std::nullopt;
        }
        if (!takeString(document[0], params.path, error)
            || !takeString(document[1], params.arg, error)) {
            error += at;
            return std::nullopt;
        }
        return params;
    }
    if (!document.is_object()) {
        error = "invalid type: " + describe(document) + ", expected struct StartParams" + at;
        return std::nullopt;
    }
    if (!repeated.empty()) {
        error = "duplicate field `" + repeated + "`" + at;
        return std::nullopt;
    }
    for (const auto& [key, target] :
        {std::pair<const char*, std::string*> {"path", &params.path}, {"arg", &params.arg}}) {
        const auto found = document.find(key);
        if (found == document.end()) {
            error = std::string("missing field `") + key + "`" + at;
            return std::nullopt;
        }
        if (!takeString(*found, *target, error)) {
            error += at;
            return std::nullopt;
        }
    }
    return params;
}

}  // namespace veskar
