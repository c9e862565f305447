#include "service/hub/StartParams.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace veskar::service {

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
    while (
        end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\n' || text[end - 1] == '\r')) {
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

// Reads the body once as events, before the document is built: the document reader would
// keep only the last of two equal keys, and it reports some failures (a number too large
// for a double) as exceptions without their position.
class BodyScan : public nlohmann::json_sax<Json> {
public:
    explicit BodyScan(std::string_view body) : m_body(body) { }

    /// The first failure as "message at line L column C"; empty when the body is well formed.
    std::string error;
    /// The first of the two fields that the top-level object holds twice; empty when none.
    std::string repeated;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return enter(); }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override { return leave(); }

    bool key(string_t& name) override
    {
        if (m_depth == 1 && (name == "path" || name == "arg") && repeated.empty()) {
            for (const auto& seen : m_topKeys) {
                if (seen == name) {
                    repeated = name;
                }
            }
            m_topKeys.push_back(name);
        }
        return true;
    }

    bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception& failure) override
    {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
        // and "[json.exception.out_of_range.406] number overflow parsing '1e999'" lose their
        // prefixes; the position is added in the same words for both.
        std::string message = failure.what();
        const std::size_t id = message.find("] ");
        if (id != std::string::npos) {
            message.erase(0, id + 2);
        }
        if (message.rfind("parse error", 0) == 0) {
            const std::size_t colon = message.find(": ");
            if (colon != std::string::npos) {
                message.erase(0, colon + 2);
            }
        }
        error = message + position(m_body, byte == 0 ? 0 : byte - 1);
        return false;
    }

private:
    bool enter()
    {
        ++m_depth;
        return true;
    }
    bool leave()
    {
        --m_depth;
        return true;
    }

    std::string_view m_body;
    std::size_t m_depth = 0;
    std::vector<std::string> m_topKeys;
};

}  // namespace

std::optional<StartParams> StartParams::parse(std::string_view body, std::string& error)
{
    BodyScan scan(body);
    Json document;
    try {
        Json::sax_parse(body.begin(), body.end(), &scan);
        if (scan.error.empty()) {
            document = Json::parse(body.begin(), body.end(), nullptr, false);
        }
    } catch (const Json::exception& e) {
        // The scan has seen the same bytes; this is only the last guard of the body reader.
        scan.error = std::string(e.what()) + position(body, endOfValue(body));
    }
    if (!scan.error.empty()) {
        error = scan.error;
        return std::nullopt;
    }
    const std::string at = position(body, endOfValue(body));
    StartParams params;
    if (document.is_array()) {
        if (document.size() != 2) {
            error = "invalid length " + std::to_string(document.size()) +
                ", expected struct StartParams with 2 elements" + at;
            return std::nullopt;
        }
        if (!takeString(document[0], params.path, error) || !takeString(document[1], params.arg, error)) {
            error += at;
            return std::nullopt;
        }
        return params;
    }
    if (!document.is_object()) {
        error = "invalid type: " + describe(document) + ", expected struct StartParams" + at;
        return std::nullopt;
    }
    if (!scan.repeated.empty()) {
        error = "duplicate field `" + scan.repeated + "`" + at;
        return std::nullopt;
    }
    for (const auto& [key, target] :
        {std::pair<const char*, std::string*>{"path", &params.path}, {"arg", &params.arg}}) {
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

}  // namespace veskar::service
