#pragma once

#include <QString>

#include <optional>

namespace veskar {

/// One entry of a list page: a text, or a key/value pair of texts.
struct ListPageItem {
    std::optional<QString> key;  // present in key/value lists
    QString value;

    bool isPair() const { return key.has_value(); }
    /// "key: value" for pairs, else the text.
    QString textForm() const { return key ? *key + QStringLiteral(": ") + value : value; }
    bool operator==(const ListPageItem&) const = default;
};

}  // namespace veskar
