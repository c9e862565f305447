#pragma once

#include <QProxyStyle>

class QApplication;

namespace veskar {

class Theme;

/// The application style: the Fusion style underneath, with the metrics and colours of the
/// theme of each widget (read when it paints, so scopes and theme changes need nothing more).
/// It draws the push buttons (filled, or outlined with the `outlined` property; a filled one
/// takes `containerColor` and `contentColor` properties over the primary colours, a
/// `textButton` one is only its label (in `contentColor` if given), and a `cornerRadius`
/// property rounds a taller button less than a pill) and the text fields;
/// the theme's palette (set by ThemeHost) adds the rest.
class VeskarStyle : public QProxyStyle {
    Q_OBJECT
public:
    VeskarStyle();

    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    /// Push buttons take the theme's label weight; multi-line fields and their viewports let
    /// the field drawn around them show through.
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    /// Enter on a focused push button presses it, as Space does (a dialog's own default buttons
    /// keep Qt's handling).
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
        const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
        const QWidget* widget = nullptr) const override;

    /// Makes it the application's style.
    static void install(QApplication& app);
};

}  // namespace veskar
