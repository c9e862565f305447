/*
 * Cuts chunks of bytes into lines, carrying an unfinished line and a trailing "\r" from one call
 * of feed to the next. The chunks must therefore come in stream order, one splitter to a stream. A
 * last line without a line end stays stored and is not returned.
 */
#include "base/LineSplitter.h"

#include <algorithm>
#include <cstring>

namespace veskar {

namespace {

// Sums the sizes first, so the joined line is allocated once however many reads it spans.
QByteArray joinedLine(const QList<QByteArray>& parts, const QByteArray& last)
{
    qsizetype size = last.size();
    for (const QByteArray& part : parts) {
        size += part.size();
    }
    QByteArray line;
    line.reserve(size);
    for (const QByteArray& part : parts) {
        line.append(part);
    }
    line.append(last);
    return line;
}

}  // namespace

QList<QByteArray> LineSplitter::feed(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    const char* data = bytes.constData();
    if (m_afterCr && size > 0 && data[0] == '\n') {
        start = 1;  // the "\n" of a "\r\n" split across reads
    }
    m_afterCr = false;
    // The next "\n" and "\r" from where the search is (-1: none left): a reply of megabytes
    // is searched by memchr rather than byte by byte.
    qsizetype nextLf = -2;
    // -2 means not searched yet: it is below every index, so the first pass looks for both ends.
    qsizetype nextCr = -2;
    const auto next = [&](char end, qsizetype from) -> qsizetype {
        const void* at = std::memchr(data + from, end, static_cast<std::size_t>(size - from));
        return at ? static_cast<const char*>(at) - data : -1;
    };
    for (qsizetype i = start; i < size; ++i) {
        // A position found stays valid until i has passed it, so a distant end is not searched for
        // again at each line.
        if (nextLf != -1 && nextLf < i) {
            nextLf = next('\n', i);
        }
        if (nextCr != -1 && nextCr < i) {
            nextCr = next('\r', i);
        }
        if (nextLf < 0 && nextCr < 0) {
            break;
        }
        // Jumps to the nearer end. With "a\r\nb", i becomes 1, "a" is returned, the "\n" at 2 is
        // skipped, and "b" is kept from start 3.
        i = nextLf < 0 ? nextCr : (nextCr < 0 ? nextLf : std::min(nextLf, nextCr));
        const char c = data[i];
        if (m_parts.isEmpty()) {
            lines.append(QByteArray(data + start, i - start));
        } else {
            lines.append(joinedLine(std::exchange(m_parts, {}), bytes.mid(start, i - start)));
        }
        if (c == '\r') {
            if (i + 1 < size) {
                if (data[i + 1] == '\n') {
                    ++i;
                }
            } else {
                // The line is returned at once; the flag lets the next call drop a leading "\n"
                // that would otherwise give an empty line.
                m_afterCr = true;
            }
        }
        start = i + 1;
    }
    if (start < size) {
        m_parts.append(start == 0 ? bytes : bytes.mid(start));
    }
    return lines;
}

}  // namespace veskar
