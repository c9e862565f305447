#pragma once

#include "widgets/Theme.h"
#include "widgets/Themed.h"

#include <QWidget>

namespace veskar {

/// A text of at most maxLines lines (one by default), cut with an ellipsis. When the text
/// on one line is wider than the space, the whole text shows as a tooltip above it.
class TooltipText : public Themed<QWidget> {
    Q_OBJECT
public:
    /// style: none gives the theme's body-medium style.
    explicit TooltipText(const QString& text = {}, TextStyleOf style = {}, QWidget* parent = nullptr);

    /// The rule: a tooltip is needed when the text's unbounded width exceeds the space.
    static bool needsTooltip(double textWidth, double availableWidth) { return textWidth > availableWidth; }

    QString fullText() const { return m_text; }
    void setFullText(const QString& text);
    void setTextStyle(TextStyleOf style);
    TextStyle textStyle() const;
    /// 0: as many lines as the text needs.
    void setMaxLines(int lines);
    /// A text too wide for one line in its style is shown in `style` on up to `lines` lines
    /// instead (a title in a narrow sheet), and cut only when it does not fit even so.
    void setNarrowStyle(TextStyleOf style, int lines);
    /// Whether the narrow style is shown now.
    bool isNarrow() const { return m_narrow; }
    int maxLines() const { return m_maxLines; }
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return m_alignment; }

    /// The width of the whole text on one line.
    int naturalWidth() const;
    /// The lines shown at the current width (the last one cut when text remains).
    QStringList shownLines() const;
    bool showsTooltip() const { return !toolTip().isEmpty(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_maxLines != 1; }
    int heightForWidth(int width) const override;

protected:
    void applyTheme() override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    int linesFor(int width) const;
    int shownMaxLines() const { return m_narrow ? m_narrowLines : m_maxLines; }
    QFont fullFont() const;

    QString m_text;
    TextStyleOf m_style;
    int m_maxLines = 1;
    TextStyleOf m_narrowStyle;
    int m_narrowLines = 1;
    bool m_narrow = false;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Layouts ask for size hints often; the text is laid out again only after the text or
    // the font changed.
    mutable std::optional<int> m_naturalWidth;
};

}  // namespace veskar
