/*
 * Formats a number with at most two decimals.
 */
#include "model/NumExt.h"

namespace veskar {

QString NumExt::fixed(double value)
{
    QString s = QString::number(value, 'f', 2);
    if (s.contains(QLatin1Char('.'))) {
        // Stops at the point, so "100.00" ends as "100", not "1".
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

}  // namespace veskar
