#pragma once

#include <QProxyStyle>

class QApplication;

namespace veskar {

/// The application style: the Fusion style underneath, with the metrics of the theme of
/// each widget; the theme's palette and style sheet (set by ThemeHost) add the rest.
class VeskarStyle : public QProxyStyle {
    Q_OBJECT
public:
    VeskarStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* returnData = nullptr) const override;

    /// Makes it the application's style.
    static void install(QApplication& app);
};

}  // namespace veskar
