/*
 * Cuts a byte stream that arrives in arbitrary pieces into lines ended by "\n", "\r" or "\r\n".
 * The unfinished end of one read waits in m_buffer for the next call.
 */
#include "core/LineSplitter.h"

namespace veskar {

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
    for (qsizetype i = start; i < size; ++i) {
        const char c = data[i];
        if (c != '\n' && c != '\r') {
            continue;
        }
        // An empty line is returned too: "a\n\nb\n" gives "a", "" and "b".
        if (m_buffer.isEmpty()) {
            lines.append(QByteArray(data + start, i - start));
        } else {
            m_buffer.append(data + start, i - start);
            lines.append(std::exchange(m_buffer, {}));
        }
        if (c == '\r') {
            if (i + 1 < size) {
                if (data[i + 1] == '\n') {
                    ++i;
                }
            } else {
                // The read ends in "\r", so a "\n" may follow in the next one. "ab\r" gives "ab",
                // and "\ncd\n" after it gives "cd" without an empty line between.
                m_afterCr = true;
            }
        }
        start = i + 1;
    }
    if (start < size) {
        m_buffer.append(data + start, size - start);
    }
    return lines;
}

}  // namespace veskar
