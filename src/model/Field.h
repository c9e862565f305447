#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace veskar {

/// A labelled text value of the shared list editor's add-and-edit dialog. Equality covers the
/// label and the value only.
struct Field {
    QString label;
    QString value;
    /// Checks an entered text: an error text, or nothing when the text is fine.
    std::function<std::optional<QString>(const QString&)> validator;

    bool operator==(const Field& other) const { return label == other.label && value == other.value; }
};

}  // namespace veskar
