#pragma once

#include "widgets/Measure.h"
#include "widgets/Theme.h"

#include <QLabel>

#include <optional>

namespace veskar {

/// One line of text cut with an ellipsis; when cut, the whole text shows as a tooltip.
class TooltipText : public QLabel {
    Q_OBJECT
public:
    TooltipText(const QString& text, const TextStyle& style, const Theme& theme, QWidget* parent = nullptr);

    /// The rule: a tooltip is needed when the text's unbounded width exceeds the space.
    static bool needsTooltip(double textWidth, double availableWidth) { return textWidth > availableWidth; }

    QString fullText() const { return m_text; }
    void setFullText(const QString& text);
    /// The width of the whole text on one line.
    int naturalWidth() const;
    bool showsTooltip() const { return !toolTip().isEmpty(); }
    Qt::Alignment textAlignment() const { return alignment(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    Theme m_theme;
    Measure m_measure;
    QString m_text;
    // Layouts ask for the size hint often; the text is laid out again only after the text or
    // the font changed.
    mutable std::optional<int> m_naturalWidth;
};

}  // namespace veskar
