#pragma once

#include "widgets/EmojiRuns.h"
#include "widgets/Theme.h"

#include <QLabel>

namespace veskar {

/// Text whose emoji runs are drawn with the colour emoji font, cut with an ellipsis after
/// maxLines lines (0: no limit). Mouse input passes through to what lies beneath.
class EmojiText : public QLabel {
    Q_OBJECT
public:
    EmojiText(const QString& text, const TextStyle& style, const Theme& theme, int maxLines = 0,
              QWidget* parent = nullptr);

    QList<EmojiRun> runs() const { return EmojiRuns::split(m_text); }
    /// The rich text the label shows for a text (emoji runs in the emoji font).
    static QString richText(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    QString m_text;
    int m_maxLines;
};

}  // namespace veskar
