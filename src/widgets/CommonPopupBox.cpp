/*
 * Wraps a target widget without margins and, on pop(), opens a freshly built menu as a popup route
 * anchored at the box's top left corner in the navigator's coordinates.
 */
#include "widgets/CommonPopupBox.h"

#include "widgets/CommonPopupMenu.h"
#include "widgets/Navigator.h"

#include <QVBoxLayout>

namespace veskar {

CommonPopupBox::CommonPopupBox(QWidget* target, MenuBuilder menu, QWidget* parent)
    : QWidget(parent), m_target(target), m_menu(std::move(menu))
{
    setObjectName(QStringLiteral("popupBox"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_target);
}

Route* CommonPopupBox::pop()
{
    Navigator* navigator = Navigator::of(this);
    // Checked before the builder runs, so no menu is made without a navigator to take it.
    if (!navigator || !m_menu)
        return nullptr;
    auto* route = new Route(RouteKind::popup, m_menu());
    route->setBarrierColor(QColor(0, 0, 0, 0));
    if (isVisible() && !size().isEmpty())
        route->setAnchor(mapTo(navigator, QPoint(0, 0)));
    return navigator->open(route);
}

}  // namespace veskar
