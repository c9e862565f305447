#pragma once

#include "widgets/EmojiRun.h"

#include <QList>
#include <QString>

namespace veskar {

/// Splits a text into runs of emoji and of other text, whole grapheme clusters at a time, so
/// ZWJ sequences, flags, keycaps and skin tones stay one emoji. No empty runs.
namespace EmojiRuns {
QList<EmojiRun> split(const QString& text);
/// Whether one grapheme cluster is drawn as an emoji.
bool isEmojiCluster(const QString& cluster);
}  // namespace EmojiRuns

}  // namespace veskar
