#pragma once

#include <QString>

namespace veskar {

/// A run of text that is all emoji or all other text.
struct EmojiRun {
    QString text;
    bool emoji = false;
    bool operator==(const EmojiRun&) const = default;
};

}  // namespace veskar
