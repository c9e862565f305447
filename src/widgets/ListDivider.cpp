/*
 * Fills its whole rectangle with the divider colour, read from the theme at each paint, while
 * applyTheme() fixes the height.
 */
#include "widgets/ListDivider.h"

#include <QPainter>

namespace veskar {

ListDivider::ListDivider(QWidget* parent) : Themed<QWidget>(parent)
{
    setObjectName(QStringLiteral("listDivider"));
    applyTheme();
}

void ListDivider::applyTheme()
{
    setFixedHeight(theme().tokens().sizes.divider);
}

void ListDivider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), theme().dividerColor());
}

}  // namespace veskar
