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
    /// Check boxes and the combo box's arrow are drawn from the theme's colours, not from the
    /// palette: a palette handed down through a transparent style-sheet background would make
    /// them invisible.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    /// A closed, non-editable combo box is a field like the line edits: the theme's field
    /// colour, outline, radius and text colour in both brightnesses.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;

    /// Makes it the application's style.
    static void install(QApplication& app);
};

}  // namespace veskar
