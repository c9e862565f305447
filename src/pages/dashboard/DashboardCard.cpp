/*
 * Pins a card to one height: both size hints keep the width CommonCard works out and replace its
 * height with m_height.
 */
#include "pages/dashboard/DashboardCard.h"

namespace veskar {

DashboardCard::DashboardCard(int height, QWidget* parent) : CommonCard(nullptr, parent), m_height(height)
{
    setFixedHeight(height);
}

QSize DashboardCard::sizeHint() const
{
    return {CommonCard::sizeHint().width(), m_height};
}

QSize DashboardCard::minimumSizeHint() const
{
    return {CommonCard::minimumSizeHint().width(), m_height};
}

}  // namespace veskar
