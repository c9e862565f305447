#pragma once

#include <QString>

#include <chrono>

namespace veskar {

/// One toast. Messages with the same text but different ids are different, so the same text
/// can be shown twice at once.
struct CommonMessage {
    QString id;
    QString text;
    std::chrono::milliseconds duration{3000};

    /// A message with a new version-4 UUID and the 3 s duration.
    static CommonMessage make(const QString& text);

    bool operator==(const CommonMessage& other) const { return id == other.id && text == other.text; }
};

}  // namespace veskar
