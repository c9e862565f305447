#pragma once

#include "widgets/EmojiRuns.h"
#include "widgets/Theme.h"
#include "widgets/Themed.h"

#include <QWidget>

namespace veskar {

/// Text whose emoji runs are drawn with the colour emoji font, wrapped, and cut with an
/// ellipsis after maxLines lines (0: no limit). Line breaks and runs of spaces are kept.
/// Mouse input passes through to what lies beneath.
class EmojiText : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit EmojiText(const QString& text = {}, TextStyleOf style = {}, int maxLines = 0, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setMaxLines(int lines);
    QList<EmojiRun> runs() const { return EmojiRuns::split(m_text); }
    /// The lines shown at the current width.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    TextStyleOf m_style;
    int m_maxLines;
};

}  // namespace veskar
