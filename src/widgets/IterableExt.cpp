/*
 * Copies the list with new, parentless dividers in between: three widgets give five entries, one
 * gives just itself.
 */
#include "widgets/IterableExt.h"

#include "widgets/ListDivider.h"

namespace veskar {

QList<QWidget*> IterableExt::separated(const QList<QWidget*>& items)
{
    QList<QWidget*> r;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            r.append(new ListDivider);
        r.append(items[i]);
    }
    return r;
}

}  // namespace veskar
