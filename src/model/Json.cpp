/*
 * Parses decimal text into a 64-bit integer, giving none instead of throwing.
 */
#include "model/Json.h"

namespace veskar::json {

std::optional<qint64> parseInteger(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return std::nullopt;
    }
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // A sign counts only in front with something after it: "-5" parses, while "-" and "5-"
        // give none.
        const bool sign = i == 0 && (c == u'-' || c == u'+') && t.size() > 1;
        if (!sign && (c < u'0' || c > u'9')) {
            return std::nullopt;
        }
    }
    // The loop above checks characters, not size; a number too large for 64 bits clears ok here.
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

}  // namespace veskar::json
