/*
 * Supplies the about page's version text, link and grid geometry as functions without state.
 */
#include "pages/settings/AboutRules.h"

namespace veskar {
namespace AboutRules {

QString versionBadge(const QString& version)
{
    return QStringLiteral("v") + version;
}

QList<QLineF> gridLines(const QSizeF& size, double step)
{
    QList<QLineF> lines;
    // With a step of zero or less the loops below would never get to the far edge and would not
    // end.
    if (step <= 0) {
        return lines;
    }
    for (double y = 0; y < size.height(); y += step) {
        lines.append(QLineF(0, y, size.width(), y));
    }
    for (double x = 0; x < size.width(); x += step) {
        lines.append(QLineF(x, 0, x, size.height()));
    }
    return lines;
}

QString projectUrl()
{
    return QStringLiteral(VESKAR_PROJECT_URL);
}

}  // namespace AboutRules
}  // namespace veskar
