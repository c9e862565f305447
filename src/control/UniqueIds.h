#pragma once

#include <QString>

namespace veskar {

class Clock;

/// Identifiers for new records.
namespace UniqueIds {

/// The current time in microseconds since the epoch, then 8 random lower-case letters.
QString timeStampedId(const Clock& clock);
/// A version-4 UUID in lower-case hexadecimal, 8-4-4-4-12.
QString uuidV4();

}  // namespace UniqueIds

}  // namespace veskar
