/*
 * Paints a themed card behind a padded column that other code fills through column(), at a width
 * set from the window's.
 */
#include "pages/auth/AuthCard.h"

#include "pages/auth/AuthLook.h"
#include "widgets/CardPaint.h"

#include <QPainter>
#include <QVBoxLayout>

namespace veskar {

AuthCard::AuthCard(QWidget* parent) : Themed<QWidget>(parent)
{
    setObjectName(QStringLiteral("authCard"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(24, 24, 24, 24);
    m_column->setSpacing(16);
}

void AuthCard::fitWindow(int windowWidth)
{
    setFixedWidth(AuthLook::cardWidth(windowWidth));
}

void AuthCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The card ends 3 pixels above the widget's bottom edge: 200 high, it is given 197.
    CardPaint::raised(p, rect().adjusted(0, 0, 0, -3), theme());
}

}  // namespace veskar
