#pragma once

#include <map>
#include <string>

namespace veskar::standin {

/// An HTTP response as the stand-in's client reads it.
struct HttpResponse {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case, values trimmed
    std::string body;

    bool isSuccess() const { return status >= 200 && status <= 299; }
    /// The value of a header, "" when it is absent.
    std::string header(const std::string& lowerCaseName) const
    {
        auto it = headers.find(lowerCaseName);
        return it == headers.end() ? std::string() : it->second;
    }
};

}  // namespace veskar::standin
