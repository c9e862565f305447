#include "widgets/CommonScrollBar.h"

#include "widgets/ColorExtension.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QStyleOptionSlider>

namespace veskar {

CommonScrollBar::CommonScrollBar(Qt::Orientation orientation, QWidget* parent) : Themed<QScrollBar>(orientation, parent)
{
    setObjectName(QStringLiteral("commonScrollBar"));
    applyTheme();
}

CommonScrollBar* CommonScrollBar::attach(QAbstractScrollArea* view)
{
    auto* bar = new CommonScrollBar(Qt::Vertical);
    view->setVerticalScrollBar(bar);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return bar;
}

void CommonScrollBar::applyTheme()
{
    const int thickness = theme().tokens().sizes.scrollBar;
    if (orientation() == Qt::Vertical)
        setFixedWidth(thickness);
    else
        setFixedHeight(thickness);
}

QSize CommonScrollBar::sizeHint() const
{
    const int thickness = theme().tokens().sizes.scrollBar;
    const QSize base = QScrollBar::sizeHint();
    return orientation() == Qt::Vertical ? QSize(thickness, base.height()) : QSize(base.width(), thickness);
}

QRect CommonScrollBar::thumbRect() const
{
    // The style's slider rectangle is where a press grabs the thumb; drawing it there keeps
    // what the user sees and what the user drags the same.
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void CommonScrollBar::paintEvent(QPaintEvent*)
{
    const Theme& t = theme();
    const ColorScheme& s = t.colorScheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Round ends: a radius of more than half the thickness could not be drawn.
    const double radius = std::min<double>(t.tokens().radius.small, t.tokens().sizes.scrollBar / 2.0);
    p.setBrush(ColorExtension::toSoft(s.onSurface));
    p.drawRoundedRect(QRectF(rect()), radius, radius);
    if (maximum() > minimum()) {
        const bool active = isSliderDown() || underMouse();
        p.setBrush(active ? s.onSurfaceVariant : s.outline);
        p.drawRoundedRect(QRectF(thumbRect()), radius, radius);
    }
}

}  // namespace veskar
