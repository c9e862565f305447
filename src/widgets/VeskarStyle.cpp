#include "widgets/VeskarStyle.h"

#include <QApplication>
#include <QStyleFactory>

namespace veskar {

VeskarStyle::VeskarStyle(const Theme& theme)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), m_theme(theme)
{
}

int VeskarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        return 8;
    case PM_SmallIconSize:
        return 20;
    case PM_ButtonIconSize:
        return 20;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int VeskarStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_ToolTip_WakeUpDelay:
        return 500;
    case SH_ScrollBar_Transient:
        return 0;
    case SH_DialogButtonBox_ButtonsHaveIcons:
        return 0;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

void VeskarStyle::polish(QPalette& palette)
{
    palette = m_theme.palette();
}

void VeskarStyle::apply(QApplication& app, const Theme& theme)
{
    app.setStyle(new VeskarStyle(theme));
    app.setPalette(theme.palette());
    app.setFont(theme.font());
    app.setStyleSheet(theme.styleSheet());
}

}  // namespace veskar
