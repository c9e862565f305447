#pragma once

#include "widgets/Theme.h"

#include <QProxyStyle>

class QApplication;

namespace veskar {

/// The application style: the Fusion style underneath, with the theme's metrics and
/// palette; the theme's style sheet adds the rest.
class VeskarStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit VeskarStyle(const Theme& theme);

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    void polish(QPalette& palette) override;
    using QProxyStyle::polish;

    /// Sets the style, palette, font and style sheet of the application from the theme.
    static void apply(QApplication& app, const Theme& theme);

private:
    Theme m_theme;
};

}  // namespace veskar
