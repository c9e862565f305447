#pragma once

#include <QByteArray>
#include <QList>

namespace veskar {

/// Cuts a byte stream into lines. A line ends at "\n", "\r" or "\r\n", also when the "\r" and
/// the "\n" arrive in different reads. Bytes are kept whole until their line ends, so a
/// character split across reads is decoded once.
class LineSplitter {
public:
    /// Appends the bytes and returns the lines they complete (without their line ends).
    QList<QByteArray> feed(const QByteArray& bytes);

private:
    /// The start of a line that did not end yet, as read: joined once when the line ends.
    QList<QByteArray> m_parts;
    bool m_afterCr = false;
};

}  // namespace veskar
