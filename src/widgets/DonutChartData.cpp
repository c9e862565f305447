/*
 * Formats a chart value as text, leaving out its colour.
 */
#include "widgets/DonutChartData.h"

namespace veskar {

QString DonutChartData::toString() const
{
    return QStringLiteral("DonutChartData{_value: %1}").arg(value);
}

}  // namespace veskar
