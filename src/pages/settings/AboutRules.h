#pragma once

#include <QLineF>
#include <QList>
#include <QSizeF>
#include <QString>

namespace veskar {

/// What the about page shows: the version badge and the header's grid of lines.
namespace AboutRules {

/// "v" directly followed by the version as the package gives it.
QString versionBadge(const QString& version);
/// The header's grid: horizontal lines every `step` from the top while above the bottom, each
/// across the full width, then vertical lines every `step` from the left, each over the full
/// height.
QList<QLineF> gridLines(const QSizeF& size, double step = 20);
/// The web page of the project and core cards.
QString projectUrl();

}  // namespace AboutRules

}  // namespace veskar
