/*
 * Tests a text for a web address prefix and orders texts without regard to case.
 */
#include "model/StringExtension.h"

#include <QRegularExpression>

namespace veskar {

bool StringExtension::isUrl(const QString& text)
{
    // Static, so the pattern object is built once.
    static const QRegularExpression re(QStringLiteral("^https?://"));
    return re.match(text).hasMatch();
}

int StringExtension::compareToLower(const QString& a, const QString& b)
{
    return a.toLower().compare(b.toLower(), Qt::CaseSensitive);
}

}  // namespace veskar
