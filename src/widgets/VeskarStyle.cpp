#include "widgets/VeskarStyle.h"

#include "widgets/ThemeHost.h"

#include <QApplication>
#include <QStyleFactory>

namespace veskar {

VeskarStyle::VeskarStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{ }

int VeskarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const auto& sizes = ThemeHost::of(widget).tokens().sizes;
    switch (metric) {
    case PM_ScrollBarExtent:
        return sizes.scrollBar;
    case PM_ScrollBarSliderMin:
        return sizes.scrollBarMinThumb;
    case PM_SmallIconSize:
    case PM_ButtonIconSize:
        return sizes.icon;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int VeskarStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
    QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_ToolTip_WakeUpDelay:
        return ThemeHost::of(widget).tokens().motion.tooltipWakeUp;
    case SH_ScrollBar_Transient:
        return 0;
    case SH_DialogButtonBox_ButtonsHaveIcons:
        return 0;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

void VeskarStyle::install(QApplication& app)
{
    app.setStyle(new VeskarStyle);
}

}  // namespace veskar
