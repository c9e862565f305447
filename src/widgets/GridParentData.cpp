/*
 * Formats a grid child's spans as one line of text, with "null" for an absent row count.
 */
#include "widgets/GridParentData.h"

namespace veskar {

QString GridParentData::toString() const
{
    const QString rows = mainAxisCellCount ? QString::number(*mainAxisCellCount) : QStringLiteral("null");
    return QStringLiteral("crossAxisCellCount=%1; mainAxisCellCount=%2;").arg(crossAxisCellCount).arg(rows);
}

}  // namespace veskar
